// kadrix-view's command-line options, each declared once: its names, its value, its lines in --help
// and its entry in the manual page, and what it does to the options being read. The command line's
// reading, --help and the manual page's list of options are all made from this table, in its order.
#pragma once

#include "ViewerOptions.h"

#include <span>
#include <string>

// What the options read so far make of the command line.
struct TOptionsRead {
    enum class TAnswer { None, Help, Version };

    TViewerOptions Options;
    bool Thumbnail = false;          // --thumbnail, which makes a picture only with an --output
    TAnswer Answer = TAnswer::None;  // --help or --version: answered at once, the rest unread
};

struct TOption {
    const char* Long;                // the name after "--"
    char Short = 0;                  // the letter after "-", where it has one
    const char* Argument = nullptr;  // the value it takes, as the texts name it (capitals stand for a
                                     // number or a name, anything else for itself); none for a switch
    const char* Help;                // its text in --help, with a "\n" where the help breaks its line
    const char* Page = nullptr;      // its entry in the manual page (troff); none where it shares the
                                     // next option's, which lists it beside its own name
    // Takes its value (empty for a switch) into read: "" where it is good, else what is wrong with it.
    std::string (*Take)(TOptionsRead& read, const std::string& value);
};

// The options, in the order that --help and the manual page list them.
std::span<const TOption> OptionTable();
