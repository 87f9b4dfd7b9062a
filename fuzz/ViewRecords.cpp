/*
 * Decodes the bytes of a fuzz input into ViewRecord values, one for each successful call of Next,
 * which moves a shared offset forward through the data. Next picks the kind, asks FieldBytes how
 * much must follow and checks that with Have before a field is read. Byte, Word and Float do no
 * bounds checks of their own, so they may be called only after such a check.
 */
#include "ViewRecords.h"

#include <bit>
#include <iterator>

namespace {

// The messages the view form handles, most of the kinds, so that most records reach its code; the key-up
// and the close request go through the form library's part of the window procedure.
constexpr winsys::UINT HandledMessages[] = {
    winsys::WM_SIZE,          winsys::WM_SIZING,        winsys::WM_PAINT,       winsys::WM_KEYDOWN,
    winsys::WM_SYSKEYDOWN,    winsys::WM_SYSCOMMAND,    winsys::WM_MOUSEMOVE,   winsys::WM_LBUTTONDOWN,
    winsys::WM_LBUTTONUP,     winsys::WM_LBUTTONDBLCLK, winsys::WM_RBUTTONDOWN, winsys::WM_RBUTTONUP,
    winsys::WM_RBUTTONDBLCLK, winsys::WM_MOUSEWHEEL,    winsys::WM_KEYUP,       winsys::WM_CLOSE,
};
// The later kinds are numbered from the table's length, here 16 to 21, so adding a message shifts
// them and changes what existing inputs mean.
constexpr std::uint8_t HandledKinds = std::size(HandledMessages);
constexpr std::uint8_t AnyMessage = HandledKinds;
constexpr std::uint8_t Tick = HandledKinds + 1;
constexpr std::uint8_t RotationSpeed = HandledKinds + 2;
constexpr std::uint8_t AmbientLight = HandledKinds + 3;
constexpr std::uint8_t Background = HandledKinds + 4;
constexpr std::uint8_t InfoInCaption = HandledKinds + 5;
constexpr std::uint8_t Kinds = HandledKinds + 6;

// The bytes each kind takes after its kind byte.
constexpr std::size_t FieldBytes(std::uint8_t kind) {
    // These sizes must match what Next reads for the kind, or it would run past the end of the
    // input.
    if (kind < HandledKinds) return 8;
    switch (kind) {
    case AnyMessage: return 12;
    case RotationSpeed: return 12;
    case AmbientLight:
    case Background: return 4;
    case InfoInCaption: return 1;
    default: return 0;
    }
}

}  // namespace

std::uint8_t ViewRecordReader::Byte() { return data_[offset_++]; }

std::uint32_t ViewRecordReader::Word() {
    std::uint32_t word = 0;
    // The lowest byte comes first: 01 02 00 00 gives 0x0201, which is 513.
    for (int shift = 0; shift < 32; shift += 8) word |= static_cast<std::uint32_t>(Byte()) << shift;
    return word;
}

float ViewRecordReader::Float() { return std::bit_cast<float>(Word()); }

std::optional<ViewRecord> ViewRecordReader::Next() {
    if (!Have(1)) return std::nullopt;
    // A kind byte of 38 gives 38 % 22 = 16, AnyMessage.
    const std::uint8_t kind = Byte() % Kinds;
    // The kind byte is already consumed here, so a caller must stop at the first nullopt; another
    // call would take leftover field bytes for a new record.
    if (!Have(FieldBytes(kind))) return std::nullopt;
    ViewRecord record;
    if (kind < HandledKinds || kind == AnyMessage) {
        record.What = ViewRecord::Kind::Message;
        record.Msg = kind == AnyMessage ? Word() : HandledMessages[kind];
        record.WParam = Word();
        record.LParam = static_cast<winsys::LPARAM>(Word());
    } else if (kind == Tick) {
        record.What = ViewRecord::Kind::Tick;
    } else if (kind == RotationSpeed) {
        record.What = ViewRecord::Kind::RotationSpeed;
        for (float& value : record.Floats) value = Float();
    } else if (kind == AmbientLight) {
        record.What = ViewRecord::Kind::AmbientLight;
        record.Floats[0] = Float();
    } else if (kind == Background) {
        record.What = ViewRecord::Kind::Background;
        record.Integer = static_cast<std::int32_t>(Word());
    } else if (kind == InfoInCaption) {
        record.What = ViewRecord::Kind::InfoInCaption;
        record.Flag = (Byte() & 1) != 0;
    }
    return record;
}
