/*
 * Joins the form, the list of files and the watch on the current file. Keys, drops and changes on
 * disk arrive as callbacks and end in Read, which moves the watch, checks the file, starts a
 * reader and hands it to Show. The first file takes another way in, since its reader is started,
 * or its refusal known, beforehand. A failure at either point goes through ShowRefusal, so the
 * form then shows no model but still names the file.
 */
#include "ModelBrowser.h"

#include "FatalSignals.h"
#include "Formats.h"
#include "LoadError.h"
#include "ModelLoader.h"
#include "ModelReport.h"
#include "ShowableModel.h"

#include <utility>

TModelBrowser::TModelBrowser(TViewerForm& form, TModelFiles files, bool showProgress)
    : form_(form), files_(std::move(files)), showProgress_(showProgress) {
    form_.OnStep = [this](int by) { Step(by); };
    form_.OnReload = [this] { Reload(); };
    form_.OnDropFiles = [this](forms::TObject*, const std::vector<std::string>& names, int, int) { Open(names); };
    form_.SetAcceptsFiles(true);
}

// The callbacks hold this, so they are cleared here and the form must outlive the browser. The
// descriptor is unwatched in the body because watch_ closes it when the members are destroyed,
// just after.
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
        TModel model = WaitForShowableModel(reader, path, form_.AnimationAsked());
        SetFatalSignalActivity("showing it");
        form_.SetModel(model, path, keepView, PlaceInCaption());
        return true;
    } catch (const TLoadError& error) {
        ShowRefusal(error.what());
        return false;
    }
}

void TModelBrowser::ShowRefusal(const std::string& cause) {
    const std::string& path = files_.Current();
    ReportRefusal(path, cause);
    form_.ShowNoModel(path, cause + PlaceInCaption());
}

bool TModelBrowser::ShowFirstWith(const std::function<bool()>& show) {
    // Watched before show() waits for the reader, so that a change during that wait is still
    // pending when the loop starts. The descriptor is registered just once: Watch() changes the
    // folder watched but keeps the same inotify descriptor.
    watch_.Watch(files_.Current());
    const bool shown = show();
    // Read before anything else is done: Changed() drains what woke the loop.
    watching_ = winsys::CurrentOrConnect().WatchDescriptor(watch_.Descriptor(), [this] {
        if (watch_.Changed()) Reload();
    });
    // A refused first file still counts as success where there are others, as the user can step on
    // to them.
    return shown || files_.Count() > 1;
}

bool TModelBrowser::ShowFirst(TModelReaderProcess& reader) {
    return ShowFirstWith([&] { return Show(reader, false); });
}

bool TModelBrowser::ShowFirstRefused(const std::string& cause) {
    return ShowFirstWith([&] {
        ShowRefusal(cause);
        return false;
    });
}

bool TModelBrowser::Read(bool keepView) {
    const std::string& path = files_.Current();
    ReportFatalSignals(path);
    // Watched from before the read: a change while it reads is read again.
    watch_.Watch(path);
    bool shown = false;
    try {
        CheckModelFile(path);
        TModelReaderProcess reader(path, showProgress_, TReaderJob::Model, form_.Scalars().Property);
        shown = Show(reader, keepView);
    } catch (const TLoadError& error) {
        ShowRefusal(error.what());
    }
    form_.Redraw();
    return shown;
}

void TModelBrowser::Step(int by) {
    // With a single file a step would come round to the same one and read it again, losing the
    // view.
    if (files_.Count() < 2) return;
    files_.Step(by);
    Read(false);
}

void TModelBrowser::Reload() { Read(true); }

void TModelBrowser::Open(const std::vector<std::string>& names) {
    if (names.empty()) return;
    try {
        // The new list is assigned only once it is built, so a throw leaves the old files,
        // position and watch as they were.
        files_ = TModelFiles(names, IsReadableName);
    } catch (const TLoadError& error) {
        ReportRefusal(names.front(), error.what());
        return;
    }
    Read(false);
}
