// The demo program's entry point.
#include "Unit1.h"

#include <iostream>

namespace {

int WinMain() {
    try {
        forms::Application->Initialize();
        forms::Application->CreateForm(Form1);
        forms::Application->Run();
    } catch (const forms::ENoDisplay& e) {
        // Nothing can be shown without a display, and reporting success would hide the failure.
        std::cerr << e.Message << '\n';
        return 1;
    } catch (const forms::Exception& e) {
        forms::Application->ShowException(&e);
    } catch (...) {
        try {
            throw forms::Exception("");
        } catch (const forms::Exception& e) {
            forms::Application->ShowException(&e);
        }
    }
    return 0;
}

}  // namespace

int main() {
    const int exitCode = WinMain();
    forms::Application->Finalize();
    return exitCode;
}
