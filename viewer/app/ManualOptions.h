// The OPTIONS section of kadrix-view's manual page, in troff, made from the option table: an entry
// for each option with its names and values in the heading, and its text from the table beneath.
#pragma once

#include <string>

// The section's entries, without its heading: ".TP", a line of names, the text, for each.
std::string ManualOptions();
