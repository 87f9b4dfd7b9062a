// libFuzzer target: arbitrary bytes as a glTF file (JSON, or a .glb file's chunks), walked for its
// materials' emitted strengths (GltfEmissiveStrength.h). The walk ends on any input, within its depth,
// and gives strengths of 0 or more, finite, or none.
#include "GltfEmissiveStrength.h"
#include "Require.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (float strength : GltfEmissiveStrengths({reinterpret_cast<const char*>(data), size}))
        Require(std::isfinite(strength) && strength >= 0, "a strength of 0 or more");
    return 0;
}
