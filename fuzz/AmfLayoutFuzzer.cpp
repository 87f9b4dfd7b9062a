// libFuzzer target: arbitrary bytes as an AMF file's XML, scanned for its constellations and volumes
// (AmfLayout.h). The scan ends on any input, in a time linear in it, and gives a layout whose
// instances' transforms are finite, or nothing.
#include "AmfLayout.h"
#include "Require.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<TAmfLayout> layout = ScanAmf({reinterpret_cast<const char*>(data), size});
    if (!layout) return 0;
    for (const TAmfConstellation& constellation : layout->Constellations)
        for (const TAmfInstance& instance : constellation.Instances)
            for (const auto& row : InstanceTransform(instance))
                for (double value : row) Require(std::isfinite(value), "an instance's transform is finite");
    return 0;
}
