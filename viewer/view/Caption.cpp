#include "Caption.h"

#include "PrintableText.h"

namespace {

std::string Counted(std::size_t count, const char* one, const char* many) {
    return GroupedCount(count) + " " + (count == 1 ? one : many);
}

// The file's last part, as the viewer's messages print it: a name is any bytes, and a title bar is no
// place for control characters or for bytes that are not UTF-8.
std::string CaptionName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return PrintableText(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string GroupedCount(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string ModelCaption(const std::string& path, const TModel& model) {
    std::string caption = CaptionName(path);
    caption += " \u2014 " + Counted(model.Vertices, "vertex", "vertices");
    if (model.Triangles > 0 || (model.Lines == 0 && model.Points == 0))
        caption += ", " + Counted(model.Triangles, "triangle", "triangles");
    if (model.Lines > 0) caption += ", " + Counted(model.Lines, "line", "lines");
    if (model.Points > 0) caption += ", " + Counted(model.Points, "point", "points");
    return caption;
}

std::string RefusalCaption(const std::string& path, const std::string& why) {
    return CaptionName(path) + " \u2014 " + why;
}
