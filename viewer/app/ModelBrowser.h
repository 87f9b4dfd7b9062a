// Stepping through model files in one window, as image viewers step through pictures, reading the
// file shown again when it changes on disk (or on F5), the view kept, and opening the files dropped on
// the window.
#pragma once

#include "FileWatch.h"
#include "ModelFiles.h"
#include "ModelReaderProcess.h"
#include "ViewerForm.h"

#include "kadrix/winsys/WindowSystem.h"

#include <functional>
#include <string>

class TModelBrowser {
public:
    // Takes over the form's step and reload keys and the files dropped on it; the files' current one is
    // shown first. Each file is read in a reader process of its own; with showProgress, a long read shows
    // its progress.
    TModelBrowser(TViewerForm& form, TModelFiles files, bool showProgress);
    ~TModelBrowser();
    TModelBrowser(const TModelBrowser&) = delete;
    TModelBrowser& operator=(const TModelBrowser&) = delete;
    // Shows the current file from the reader started for it; false where it failed and there is no
    // other file to step to (the failure was said).
    bool ShowFirst(TModelReaderProcess& reader);
    // The same for a current file refused before its reader could be started, for cause.
    bool ShowFirstRefused(const std::string& cause);
    // The file so many steps on, framed.
    void Step(int by);
    // The current file again, the view kept.
    void Reload();
    // The files named as if they had been given on the command line (as they are dropped on the
    // window): several are stepped through, a folder stands for its models, one file for the models of
    // its folder, starting at it. A folder without models is said on stderr, and what is shown stays.
    void Open(const std::vector<std::string>& names);

    const TModelFiles& Files() const { return files_; }

private:
    // Shows what the reader read, or says why it failed (on stderr and in the caption); false then.
    bool Show(TModelReaderProcess& reader, bool keepView);
    // Says why the current file is not shown, on stderr and in the caption.
    void ShowRefusal(const std::string& cause);
    // The first file shown by show (which says whether it was), then watched.
    bool ShowFirstWith(const std::function<bool()>& show);
    bool Read(bool keepView);
    std::string PlaceInCaption() const;

    TViewerForm& form_;
    TModelFiles files_;
    bool showProgress_;
    TFileWatch watch_;
    // The message loop wakes when the watch has news, and sleeps otherwise.
    winsys::WatchId watching_ = 0;
};
