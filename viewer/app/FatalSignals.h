// The viewer's last word where a library it runs on ends the process with a fatal signal: Mesa's
// drivers, short of memory (under ulimit -v, say), abort on a double free or fault inside
// glXCreateNewContext. One line naming the file and what the viewer was doing, and status 1.
#pragma once

#include <string>

// From now on, a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) prints
// "kadrix-view: FILE: stopped by SIGNAL while ACTIVITY (short of memory?)" and ends with status 1.
// In builds with the address or undefined-behaviour sanitizer their own reports are left to them.
void ReportFatalSignals(const std::string& file);
// What the viewer is doing, for that line: "setting up OpenGL", "drawing the picture".
void SetFatalSignalActivity(const char* activity);
