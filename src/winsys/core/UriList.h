// The files of a text/uri-list (RFC 2483), as file managers hand over the files dragged from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winsys::core {

// The local files the list names, in its order: one URI a line (ended by CRLF, or LF alone), lines that
// start with '#' being comments; each file: URI of this machine (no host, "localhost" or hostName, in
// any case) percent-decoded into an absolute path. Anything else is left out: another scheme, another
// host, a path that is not absolute, a query or a fragment, a malformed escape or an escaped NUL. A list
// holding a raw NUL (but at its end, as a terminator) gives none at all.
std::vector<std::string> LocalPathsOfUriList(std::string_view list, std::string_view hostName);

// This machine's name, as file: URIs give it ("" where it has none).
std::string LocalHostName();

}  // namespace winsys::core
