// kadrix-view: shows a 3D model file on the view form, or renders it into a PNG file.
#include "ModelLoader.h"
#include "ModelReaderProcess.h"
#include "PngWriter.h"
#include "ViewerForm.h"
#include "ViewerOptions.h"

#include "kadrix/forms/Application.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>

namespace {

// One line on stderr about the file, and the status of a failure.
int Refuse(const std::string& file, const std::string& cause) {
    std::cerr << "kadrix-view: " << file << ": " << cause << '\n';
    return 1;
}

int Run(const TViewerOptions& options) {
    try {
        CheckModelFile(options.File);
    } catch (const TLoadError& error) {
        return Refuse(options.File, error.what());
    }
    // The file is read in a process of its own while the window and its context are set up here.
    std::optional<TModelReaderProcess> reader;
    try {
        reader.emplace(options.File, isatty(STDERR_FILENO) != 0);
    } catch (const TLoadError& error) {
        return Refuse(options.File, error.what());
    }
    TViewerForm* form = nullptr;
    try {
        forms::Application->Initialize();
        forms::Application->CreateForm(form);
    } catch (const forms::ENoDisplay& error) {
        std::cerr << error.Message << '\n';
        return 1;
    }
    // A picture's size is set while the model is still being read: set later, each side would draw
    // the whole model once more, into a window nobody sees.
    if (options.SizeGiven || !options.Output.empty()) {
        form->SetClientWidth(options.Width);
        form->SetClientHeight(options.Height);
    }
    TModel model;
    try {
        model = reader->Wait();
    } catch (const TLoadError& error) {
        return Refuse(options.File, error.what());
    }
    if (model.SkippedVertices > 0)
        std::cerr << "kadrix-view: " << options.File << ": left out " << model.SkippedVertices
                  << (model.SkippedVertices == 1 ? " vertex" : " vertices")
                  << " whose coordinates are not finite, and what used them\n";
    form->SetModel(model, options.File);
    form->SetNavigation(!options.CentreZoom, !options.TickInertia, options.ReduceMotion, !options.NotchScroll);
    form->SetLightCopies(!options.NoLightMesh);
    if (!options.View.empty()) form->SetView(*ViewFromText(options.View));
    if (options.Output.empty()) {
        if (options.Spin) form->Spin();
        forms::Application->Run();
        return 0;
    }
    try {
        WritePng(options.Output, options.Width, options.Height, form->RenderPicture(options.Width, options.Height));
    } catch (const std::exception& error) {
        return Refuse(options.Output, error.what());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const TCommandLine commandLine = ParseCommandLine(argc, argv);
    std::fputs(commandLine.Out.c_str(), stdout);
    std::fputs(commandLine.Error.c_str(), stderr);
    if (!commandLine.Options) return commandLine.ExitStatus;
    const int status = Run(*commandLine.Options);
    forms::Application->Finalize();
    return status;
}
