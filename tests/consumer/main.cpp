// kadrix-tetra [--self-test]: shows the tetrahedron; with --self-test it checks itself and closes, and
// exits 0 when all went well.
#include "TetraView.h"

#include <iostream>
#include <string_view>

namespace {

TTetraView* View = nullptr;

int RunView(bool selfTest) {
    forms::Application->Initialize();
    forms::Application->CreateForm(View);
    if (selfTest) View->StartSelfTest();
    forms::Application->Run();
    if (!selfTest) return 0;
    if (View->SelfTestFailure().empty()) return 0;
    std::cerr << "kadrix-tetra: self-test failed: " << View->SelfTestFailure() << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool selfTest = argc > 1 && std::string_view(argv[1]) == "--self-test";
    int exitCode = 1;
    try {
        exitCode = RunView(selfTest);
    } catch (const forms::Exception& e) {
        std::cerr << "kadrix-tetra: " << e.Message << '\n';
    }
    forms::Application->Finalize();
    return exitCode;
}
