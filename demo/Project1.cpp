// The demo program's entry point.
#include "EntryPoint.h"
#include "Unit1.h"

int main() {
    const int exitCode = RunGuarded([] {
        forms::Application->Initialize();
        forms::Application->CreateForm(Form1);
        forms::Application->Run();
    });
    forms::Application->Finalize();
    return exitCode;
}
