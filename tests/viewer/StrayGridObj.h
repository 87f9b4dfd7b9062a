// A flat model with one vertex far out of it, as an OBJ file, for the tests of the framing of a model's bulk.
#pragma once

#include <fstream>
#include <string>

namespace kadrix::testing {

// A grid of 20 x 20 squares over the unit square of the z = 0 plane, and one triangle from its first two
// corners to the vertex at stray ("x y z").
inline void WriteGridWithAStrayVertex(const std::string& path, const std::string& stray) {
    std::ofstream obj(path);
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i) obj << "v " << i / 20.0 << " " << j / 20.0 << " 0\n";
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            const int a = j * 21 + i + 1;
            obj << "f " << a << " " << a + 1 << " " << a + 22 << " " << a + 21 << "\n";
        }
    obj << "v " << stray << "\nf 1 2 442\n";
}

}  // namespace kadrix::testing
