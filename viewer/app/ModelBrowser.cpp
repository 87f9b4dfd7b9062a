#include "ModelBrowser.h"

#include "AnimationPlayer.h"
#include "FatalSignals.h"
#include "Formats.h"
#include "LoadError.h"
#include "ModelLoader.h"
#include "ModelWarnings.h"
#include "PrintableText.h"
#include "Visibility.h"

#include <unistd.h>

#include <iostream>
#include <utility>

TModelBrowser::TModelBrowser(TViewerForm& form, TModelFiles files, bool showProgress)
    : form_(form), files_(std::move(files)), showProgress_(showProgress) {
    form_.OnStep = [this](int by) { Step(by); };
    form_.OnReload = [this] { Reload(); };
    form_.OnDropFiles = [this](forms::TObject*, const std::vector<std::string>& names, int, int) { Open(names); };
    form_.SetAcceptsFiles(true);
}

TModelBrowser::~TModelBrowser() {
    form_.SetAcceptsFiles(false);
    form_.OnDropFiles = nullptr;
    form_.OnStep = nullptr;
    form_.OnReload = nullptr;
    winsys::CurrentOrConnect().UnwatchDescriptor(watching_);
}

std::string TModelBrowser::PlaceInCaption() const {
    if (files_.Count() < 2) return "";
    return " (" + std::to_string(files_.Index() + 1) + " of " + std::to_string(files_.Count()) + ")";
}

bool TModelBrowser::Show(TModelReaderProcess& reader, bool keepView) {
    const std::string& path = files_.Current();
    try {
        SetFatalSignalActivity("reading it");
        TModel model = reader.Wait();
        if (const std::string why = WhyNothingShows(model); !why.empty()) throw TLoadError(why);
        if (const std::string why = MissingAnimation(ClipsOf(model), form_.AnimationAsked()); !why.empty())
            throw TLoadError(why);
        for (const std::string& line : ModelWarnings(model))
            std::cerr << "kadrix-view: " << PrintableText(path) << ": " << PrintableText(line) << '\n';
        SetFatalSignalActivity("showing it");
        form_.SetModel(model, path, keepView, PlaceInCaption());
        return true;
    } catch (const TLoadError& error) {
        std::cerr << (isatty(STDERR_FILENO) ? "\r\033[K" : "") << "kadrix-view: " << PrintableText(path) << ": "
                  << PrintableText(error.what()) << '\n';
        form_.ShowNoModel(path, std::string(error.what()) + PlaceInCaption());
        return false;
    }
}

bool TModelBrowser::ShowFirst(TModelReaderProcess& reader) {
    watch_.Watch(files_.Current());
    const bool shown = Show(reader, false);
    // Read before anything else is done: Changed() drains what woke the loop.
    watching_ = winsys::CurrentOrConnect().WatchDescriptor(watch_.Descriptor(), [this] {
        if (watch_.Changed()) Reload();
    });
    return shown || files_.Count() > 1;
}

bool TModelBrowser::Read(bool keepView) {
    const std::string& path = files_.Current();
    ReportFatalSignals(path);
    // Watched from before the read: a change while it reads is read again.
    watch_.Watch(path);
    try {
        CheckModelFile(path);
        TModelReaderProcess reader(path, showProgress_);
        const bool shown = Show(reader, keepView);
        form_.Redraw();
        return shown;
    } catch (const TLoadError& error) {
        std::cerr << "kadrix-view: " << PrintableText(path) << ": " << PrintableText(error.what()) << '\n';
        form_.ShowNoModel(path, std::string(error.what()) + PlaceInCaption());
        form_.Redraw();
        return false;
    }
}

void TModelBrowser::Step(int by) {
    if (files_.Count() < 2) return;
    files_.Step(by);
    Read(false);
}

void TModelBrowser::Reload() { Read(true); }

void TModelBrowser::Open(const std::vector<std::string>& names) {
    if (names.empty()) return;
    try {
        files_ = TModelFiles(names, IsReadableName);
    } catch (const TLoadError& error) {
        std::cerr << "kadrix-view: " << PrintableText(names.front()) << ": " << PrintableText(error.what()) << '\n';
        return;
    }
    Read(false);
}
