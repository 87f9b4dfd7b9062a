// The text a window's title is given to the window manager or compositor as.
#pragma once

#include <string>
#include <string_view>

namespace winsys::core {

// The title as valid UTF-8 without a control character, which a title bar, a task list or a terminal
// the title is echoed to would obey or choke on: control characters (C0, DEL and the C1 ones, escape
// sequences among them) written out as \n, \t, \r, \e, \xNN or \u00NN, and bytes that are not UTF-8
// (stray, truncated, overlong, a surrogate's, beyond U+10FFFF) as \xNN; the printable form a program's
// messages print a file's name in. Everything else stays as it is, the backslash too: a title already
// in that form is left as it is.
std::string TitleText(std::string_view title);

}  // namespace winsys::core
