// The demo program's entry point.
#include "CommandLine.h"
#include "EntryPoint.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    if (const auto status = HandleCommandLine(argc, argv)) return *status;
    const int exitCode = RunGuarded([] {
        forms::Application->Initialize();
        forms::Application->CreateForm(Form1);
        forms::Application->Run();
    });
    // Reached after a failed start too, because RunGuarded turns what the steps throw into a
    // status or an error box.
    forms::Application->Finalize();
    return exitCode;
}
