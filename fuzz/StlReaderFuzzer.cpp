// libFuzzer target: arbitrary bytes as an STL file, binary or ASCII. The reader gives a sound soup
// or throws TLoadError; welding it and making its normals keep it sound.
#include "LoadError.h"
#include "ReadSceneChecks.h"
#include "StlReader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte chooses: a binary file (its size made to fit its count), or ASCII.
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        bytes.resize(std::max<std::size_t>(bytes.size(), 84), '\0');
        const std::uint32_t count = static_cast<std::uint32_t>((bytes.size() - 84) / 50);
        std::memcpy(&bytes[80], &count, sizeof count);
        bytes.resize(84 + 50 * std::size_t{count});
    } else {
        bytes = "solid fuzz\n" + bytes;
    }
    const TMappedFile file(bytes.data(), bytes.size());
    try {
        if (!IsStl(file)) return 0;
        TReadScene scene = ReadStl(file, {});
        CheckScene(scene);
    } catch (const TLoadError&) {
    }
    return 0;
}
