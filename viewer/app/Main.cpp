// kadrix-view: shows a 3D model file on the view form, or renders it into a PNG file.
#include "CommandLine.h"
#include "FatalSignals.h"
#include "FileFigures.h"
#include "Formats.h"
#include "ModelBrowser.h"
#include "EnvironmentSource.h"
#include "ModelFiles.h"
#include "ModelLoader.h"
#include "ModelReaderProcess.h"
#include "ModelReport.h"
#include "OutputFile.h"
#include "PictureWindowSystem.h"
#include "PngEncoder.h"
#include "RasterizerThreads.h"
#include "Screenshot.h"
#include "SanitizedBuild.h"
#include "ShowableModel.h"
#include "Visibility.h"
#include "ViewerForm.h"
#include "ViewerOptions.h"

#include "kadrix/forms/Application.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>

namespace {

bool StderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

// The environment of --hdri's file, read and prefiltered (or taken from the cache) before anything
// starts; null for the studio, which the renderer makes at the first frame it lights.
std::shared_ptr<const TPrefilteredEnvironment> Environment;

// One line on stderr about the file (or the picture; see ModelReport.h), and the status of a failure.
int Refuse(const std::string& file, const std::string& cause) {
    ReportRefusal(file, cause);
    return 1;
}

// The first file's reading, started before the window and its context are set up: its reader, or
// why its check refused it, for a window of several files, which says so and steps on to the others.
struct TFirstRead {
    std::optional<TModelReaderProcess> Reader;
    std::string Refusal;
};

// Checks the first file and starts its reader. Throws TLoadError where either fails, but for a check
// that fails with others to step to.
void StartFirstRead(TFirstRead& read, const std::string& file, bool others, const std::string& scalarProperty) {
    try {
        CheckModelFile(file);
    } catch (const TLoadError& error) {
        if (!others) throw;
        read.Refusal = error.what();
        return;
    }
    read.Reader.emplace(file, StderrIsTerminal(), TReaderJob::Model, scalarProperty);
}

// How the model is to look, as the options say.
void Present(TViewerForm& form, const TViewerOptions& options) {
    form.Formats = [] { return WrappedExtensions(60); };
    form.SetUpAxis(options.Up);
    form.SetAnimationStart(options.Animation, options.Time);
    form.SetShading(options.Shading, Environment);
    if (options.Background) form.SetKolorTla(*options.Background);
    // Off, pictures too are drawn whole, however long that takes.
    form.SetLightCopies(!options.NoLightMesh);
    form.OnNotice = [](const std::string& file, const std::string& text) { std::cerr << FileLine(file, text); };
    form.SetInfoPanel(options.InfoPanel, options.Units);
    form.FiguresOf = [](const std::string& path) { return FiguresInReader(path, false); };
    form.Orthographic = options.Orthographic;
    form.SetDisplay(options.Display);
    form.SetSection(options.Section);
    form.SetScalars(options.Scalars, options.ColourMap);
}

// Shows the models in a window until it is closed: the first file's, as its read went, then those
// stepped to.
int ShowWindow(const TViewerOptions& options, TModelFiles files, TFirstRead& first) {
    TViewerForm* form = nullptr;
    TViewerForm::SmoothEdges = options.Antialiasing;
    try {
        forms::Application->Initialize();
        SetFatalSignalActivity("setting up OpenGL");
        forms::Application->CreateForm(form);
    } catch (const forms::ENoDisplay& error) {
        std::cerr << error.Message << '\n';
        return 1;
    }
    if (options.SizeGiven) {
        form->SetClientWidth(options.Width);
        form->SetClientHeight(options.Height);
    }
    Present(*form, options);
    TModelBrowser browser(*form, std::move(files), StderrIsTerminal());
    if (!(first.Reader ? browser.ShowFirst(*first.Reader) : browser.ShowFirstRefused(first.Refusal))) return 1;
    form->SetNavigation(!options.CentreZoom, !options.InvertWheel, !options.TickInertia, options.ReduceMotion,
                        !options.NotchScroll);
    form->OnScreenshot = [form, &options] {
        std::fprintf(stderr, "%s\n", SaveScreenshot(*form, options.ScreenshotName, options.Antialiasing).c_str());
    };
    if (!options.View.empty()) form->SetView(*kadrix::ViewFromText(options.View));
    if (options.Spin) form->Spin();
    // Before the show: the window appears, and fills the screen from there.
    if (options.Fullscreen) form->SetFullscreen(true);
    forms::Application->Run();
    return 0;
}

// Renders the model into the picture and writes it. Nothing here waits for a person: where OpenGL
// cannot be set up the view form's boxes are not shown, and the one line says why.
int WritePicture(const TViewerOptions& options, TModelReaderProcess& reader) {
    std::optional<TPictureWindowSystem> windowSystem;
    TViewerForm* form = nullptr;
    try {
        windowSystem.emplace();
        forms::Application->Initialize();
        SetFatalSignalActivity("setting up OpenGL");
        forms::Application->CreateForm(form);
    } catch (const winsys::DisplayUnavailable& error) {
        std::cerr << "kadrix-view: " << error.what() << '\n';
        return 1;
    } catch (const forms::ENoDisplay& error) {
        std::cerr << error.Message << '\n';
        return 1;
    }
    if (!windowSystem->FirstBox().empty()) {
        // The window system has said why, unless it had nothing to say.
        if (!windowSystem->Reported())
            Refuse(OutputName(options.Output), "OpenGL cannot be set up: " + windowSystem->FirstBox());
        return 1;
    }
    // The size is set while the model is still being read: set later, each side would draw the whole
    // model once more, into a window nobody sees.
    form->SetClientWidth(options.Width);
    form->SetClientHeight(options.Height);
    TModel model;
    try {
        model = WaitForShowableModel(reader, options.File, options.Animation);
    } catch (const TLoadError& error) {
        return Refuse(options.File, error.what());
    }
    Present(*form, options);
    form->SetPicking(false);  // nobody clicks on a picture
    form->SetModel(model, options.File);
    if (!options.View.empty()) form->SetView(*kadrix::ViewFromText(options.View));
    try {
        SetFatalSignalActivity("drawing the picture");
        const int channels = options.Transparent ? 4 : 3;
        const std::vector<std::uint8_t> pixels =
            form->RenderPicture(options.Width, options.Height, options.Transparent, options.Antialiasing);
        // A model smaller than a pixel of the picture, or wholly outside the view asked for, draws
        // nothing: no picture of the background alone as if it were the model's.
        if (!ShowsAnything(pixels, channels, form->KolorTla()))
            return Refuse(options.File, "has nothing to show in a " + std::to_string(options.Width) + "x" +
                                            std::to_string(options.Height) +
                                            " picture of this view (smaller than a pixel, or out of view)");
        const std::vector<std::uint8_t> png = EncodePng(options.Width, options.Height, channels, pixels);
        SetFatalSignalActivity("writing the picture");
        WriteOutputFile(options.Output, png);
    } catch (const std::bad_alloc&) {
        return Refuse(OutputName(options.Output), "not enough memory to draw it");
    } catch (const std::exception& error) {
        return Refuse(OutputName(options.Output), error.what());
    }
    return 0;
}

int Run(const TViewerOptions& options) {
    const bool picture = !options.Output.empty();
    // A window steps through the files given, or through the models of the folder of the one given.
    std::optional<TModelFiles> files;
    if (!picture) {
        try {
            files.emplace(options.Files, IsReadableName);
        } catch (const TLoadError& error) {
            return Refuse(options.File, error.what());
        }
    }
    const std::string first = picture ? options.File : files->Current();
    // The file is read in a process of its own while the window and its context are set up here.
    TFirstRead read;
    try {
        StartFirstRead(read, first, !picture && files->Count() > 1, options.Scalars.Property);
    } catch (const TLoadError& error) {
        return Refuse(first, error.what());
    }
    // Only now: the reader has its own way of saying that it crashed.
    ReportFatalSignals(first);
    return picture ? WritePicture(options, *read.Reader) : ShowWindow(options, std::move(*files), read);
}

// The threads' reservations of address space in proportion to the work, before any thread starts:
// glibc gives each thread that allocates a heap arena of its own, 64 MB reserved, up to eight a
// processor, and Mesa's llvmpipe starts a rasterizer thread a processor; on 15 processors a cube's
// picture took 2.5 GB of address space (31 arenas and stacks), and failed under a limit of 2 GB. A
// few arenas serve the pools' threads as well (their work allocates little), and a picture of known
// size takes the rasterizer threads it can keep busy. What the user set stays.
void SetUpThreads(const TViewerOptions& options) {
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr && std::getenv("GLIBC_TUNABLES") == nullptr) mallopt(M_ARENA_MAX, 4);
    // Read by llvmpipe as its screen is made, when the context is set up, not before.
    if (!options.Output.empty() && std::getenv("LP_NUM_THREADS") == nullptr) {
        const unsigned threads =
            RasterizerThreads(options.Width, options.Height, std::max(1u, std::thread::hardware_concurrency()));
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const TCommandLine commandLine = ParseCommandLine(argc, argv);
    std::fputs(commandLine.Out.c_str(), stdout);
    std::fputs(commandLine.Error.c_str(), stderr);
    if (!commandLine.Options) return commandLine.ExitStatus;
    const TViewerOptions& options = *commandLine.Options;
    SetUpThreads(options);
    // Figures need no window system.
    if (options.Info) return PrintFigures(options);
    // A bad environment's file is refused as a bad option is, before a window or a model.
    if (!options.Shading.EnvironmentFile.empty()) {
        std::string why;  // "FILE: cause"
        std::optional<TPrefilteredEnvironment> environment = EnvironmentFor(options.Shading.EnvironmentFile, why);
        if (!environment) {
            std::fputs(("kadrix-view: " + why + "\n").c_str(), stderr);
            return 2;
        }
        Environment = std::make_shared<const TPrefilteredEnvironment>(std::move(*environment));
    }
    if (const std::string refusal = ChooseBackend(options); !refusal.empty()) {
        std::fputs(refusal.c_str(), stderr);
        return 2;
    }
    int status;
    try {
        status = Run(options);
    } catch (const std::bad_alloc&) {
        status = Refuse(options.File, "not enough memory to show it");
    }
    if (!options.Output.empty() && (status != 0 || !SanitizedBuild())) {
        // Short of memory (under ulimit -v, say), Mesa can wait forever in glXDestroyContext: a
        // picture, once written (or failed), ends the process without taking the context down. Builds
        // with the sanitizers take it down, failures aside, for their leak check.
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(status);
    }
    forms::Application->Finalize();
    return status;
}
