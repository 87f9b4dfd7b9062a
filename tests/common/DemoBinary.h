// Where the build put the demo program. The path comes from kadrix_use_demo(<target>) in
// tests/common/CMakeLists.txt, which also makes the target depend on the demo.
#pragma once

#include <string>

#ifndef KADRIX_DEMO_PATH
#error "KADRIX_DEMO_PATH is not defined: call kadrix_use_demo(<test target>) in its CMakeLists.txt"
#endif

namespace kadrix::testing {

inline std::string DemoBinary() { return KADRIX_DEMO_PATH; }
// The class of its window (WM_CLASS): the program's name, capitalised, as its desktop entry says
// (StartupWMClass).
inline const std::string DemoWindowClass = "Kadrix-demo";

}  // namespace kadrix::testing
