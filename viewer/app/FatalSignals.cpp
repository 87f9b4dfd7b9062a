#include "FatalSignals.h"

#include "PrintableText.h"
#include "SanitizedBuild.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

// The line's parts, made outside the handler: it may only write what is there already.
char prefix[1024];     // "kadrix-view: FILE: stopped by "
char activity[128];    // " while ACTIVITY (short of memory?)\n"
std::size_t prefixLength = 0;

void WriteAll(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    }
    return "a signal";
}

void OnFatalSignal(int signal) {
    WriteAll(prefix, prefixLength);
    const char* name = SignalName(signal);
    WriteAll(name, std::strlen(name));
    WriteAll(activity, std::strlen(activity));
    _exit(1);
}

}  // namespace

void ReportFatalSignals(const std::string& file) {
    if (SanitizedBuild()) return;
    const std::string start = "kadrix-view: " + PrintableText(file) + ": stopped by ";
    prefixLength = std::min(start.size(), sizeof prefix);
    std::memcpy(prefix, start.data(), prefixLength);
    SetFatalSignalActivity("reading it");
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // Once: a second fault inside the handler ends the process the default way.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(signal, &action, nullptr);
}

void SetFatalSignalActivity(const char* what) {
    std::string text = std::string(" while ") + what + " (short of memory?)\n";
    text.resize(std::min(text.size(), sizeof activity - 1));
    std::memcpy(activity, text.c_str(), text.size() + 1);
}
