/*
 * Forwards window-system calls to a connection made in the constructor, except the two overridden
 * here. The constructor installs the object and its report sink, and the destructor puts back what
 * each replaced.
 */
#include "PictureWindowSystem.h"

#include <cstdio>

TPictureWindowSystem::TPictureWindowSystem() : ForwardingWindowSystem(winsys::Connect()) {
    previous_ = winsys::Install(this);
    // Written at once: a report may be the last thing before the process ends (a lost display).
    previousSink_ = winsys::SetReportSink([this](const std::string& what) {
        const std::string line = "kadrix-view: " + what + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        reported_ = true;
    });
}

TPictureWindowSystem::~TPictureWindowSystem() {
    // The sink holds this object's address, so it has to go before the object does.
    winsys::SetReportSink(std::move(previousSink_));
    winsys::Install(previous_);
}

int TPictureWindowSystem::ChooseMultisamplePixelFormat(winsys::HDC dc, const winsys::PIXELFORMATDESCRIPTOR* descriptor,
                                                       int) {
    return ChoosePixelFormat(dc, descriptor);
}

int TPictureWindowSystem::MessageBoxA(winsys::HWND, const char* text, const char*, winsys::UINT) {
    // Once a text is kept, later boxes leave it alone.
    if (firstBox_.empty() && text != nullptr) firstBox_ = text;
    return winsys::IDOK;
}
