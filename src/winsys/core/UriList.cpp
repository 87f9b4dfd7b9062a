#include "UriList.h"

#include <unistd.h>

#include <climits>
#include <optional>

namespace winsys::core {

namespace {

// Folds only the ASCII letters, so the result does not depend on the locale.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of one URI, or nothing where it names no local file.
std::optional<std::string> LocalPath(std::string_view uri, std::string_view hostName) {
    constexpr std::string_view scheme = "file:";
    if (uri.size() < scheme.size() || !SameIgnoringCase(uri.substr(0, scheme.size()), scheme)) return std::nullopt;
    std::string_view rest = uri.substr(scheme.size());
    // Without the two slashes there is no host to check, so "file:/tmp/a" goes straight on to the
    // path checks.
    if (rest.substr(0, 2) == "//") {
        // The authority, up to the path's first slash: none, localhost or this machine.
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // An empty hostName matches no named host, which leaves only an empty host and localhost
        // as local.
        if (!host.empty() && !SameIgnoringCase(host, "localhost") &&
            (hostName.empty() || !SameIgnoringCase(host, hostName)))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // What a path holds as it is: a query or a fragment would make it another file.
    if (rest.empty() || rest[0] != '/' || rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text, so a "%4" at the end gives -1 and refuses the URI.
        // "%20" gives 2 * 16 + 0 = 32, a space. "%00" is refused because a NUL would cut the path
        // short wherever it is used as a C string.
        const int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

}  // namespace

std::vector<std::string> LocalPathsOfUriList(std::string_view list, std::string_view hostName) {
    std::vector<std::string> paths;
    // Some sources end the text with a NUL, as a C string; one before the end is no URI's (a raw one is no
    // character a URI may hold) and would cut the path short where the file is opened: the list is not
    // to be trusted then.
    while (!list.empty() && list.back() == '\0') list.remove_suffix(1);
    if (list.find('\0') != std::string_view::npos) return paths;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        if (auto path = LocalPath(line, hostName)) paths.push_back(std::move(*path));
    }
    return paths;
}

std::string LocalHostName() {
    char name[HOST_NAME_MAX + 1] = "";
    // The last byte is kept out of the call and stays zero from the initialiser, so the name is
    // terminated even if it was truncated.
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

}  // namespace winsys::core
