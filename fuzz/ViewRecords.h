// The view fuzzer's input, read as a sequence of records, each one thing done to the view form.
//
// A record starts with a kind byte (taken modulo the number of kinds), then its fields, little-endian:
//   0-15  a message the view form handles (see ViewRecords.cpp)   WParam u32, LParam u32
//   16    any message                                              Msg u32, WParam u32, LParam u32
//   17    an inertia timer tick                                    -
//   18    SetRotationSpeed                                         speedPhi, speedTheta, damping: f32 bits
//   19    SetNatezenieSwiatlaOtoczenia                             value: f32 bits
//   20    SetKolorTla                                              colour: i32
//   21    InfoInCaption                                            on: the low bit of one byte
// A record cut short by the end of the input is dropped.
#pragma once

#include "kadrix/winsys/Messages.h"

#include <cstddef>
#include <cstdint>
#include <optional>

struct ViewRecord {
    enum class Kind { Message, Tick, RotationSpeed, AmbientLight, Background, InfoInCaption };
    Kind What = Kind::Message;
    winsys::UINT Msg = 0;
    winsys::WPARAM WParam = 0;
    winsys::LPARAM LParam = 0;
    float Floats[3] = {0, 0, 0};
    std::int32_t Integer = 0;
    bool Flag = false;
};

class ViewRecordReader {
public:
    ViewRecordReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::optional<ViewRecord> Next();

private:
    bool Have(std::size_t bytes) const { return size_ - offset_ >= bytes; }
    std::uint8_t Byte();
    std::uint32_t Word();
    float Float();

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};
