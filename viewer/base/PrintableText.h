// Text from outside (a file's name, a reader's complaint) made safe to print on a terminal.
#pragma once

#include <string>

// The text with what could drive a terminal written out instead: control characters (C0, DEL and the
// C1 ones, escape sequences among them) as \n, \t, \r, \e or \xNN, bytes that are not UTF-8 as \xNN,
// and the backslash as \\. Everything else, any language's letters among it, stays as it is.
std::string PrintableText(const std::string& text);
