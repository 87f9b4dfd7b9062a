/*
 * Turns the texts of options into values, and the backend's name into the window system to use.
 * The number readers share a strict rule: std::from_chars must stop exactly at the end of its
 * piece, so blanks, a leading "+" or trailing characters give nothing. ChooseBackend works on
 * options already read, since its answer depends on both Backend and Output.
 */
#include "ViewerOptions.h"

#include "kadrix/winsys/WindowSystem.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int MaxSide = 16384;

}  // namespace

std::optional<double> ParseSeconds(const std::string& text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // std::from_chars also reads "inf" and "nan", which the last two conditions turn away.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
        !(seconds >= 0))
        return std::nullopt;
    return seconds;
}

std::optional<TToneMapping> ParseToneMapping(const std::string& name) {
    if (name == "neutral") return TToneMapping::Neutral;
    if (name == "aces") return TToneMapping::Aces;
    if (name == "none") return TToneMapping::None;
    return std::nullopt;
}

std::optional<double> ParseExposure(const std::string& text) {
    double stops = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stops);
    // Put as a negated range so that NaN, which fails every comparison, is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(stops >= -20 && stops <= 20))
        return std::nullopt;
    return stops;
}

std::optional<int> ParseSide(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text or a number too large for int comes back as an error, a negative one fails the
    // range.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > MaxSide) return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto width = ParseSide(std::string_view(text).substr(0, x));
    // The rest after the first "x" must be one number, so "800x600x2" is refused, as is "x600" for
    // its empty width.
    const auto height = ParseSide(std::string_view(text).substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

std::optional<std::int32_t> ParseColour(const std::string& text) {
    int channels[3] = {};
    if (text.size() == 7 && text[0] == '#') {
        for (int i = 0; i < 3; ++i) {
            const char* first = text.data() + 1 + 2 * i;
            const auto [end, error] = std::from_chars(first, first + 2, channels[i], 16);
            if (error != std::errc() || end != first + 2) return std::nullopt;
        }
    } else {
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            // The last channel runs to the end of the text, so a fourth value leaves a comma
            // unread and is refused.
            const std::size_t comma = i < 2 ? text.find(',', at) : text.size();
            if (comma == std::string::npos) return std::nullopt;
            double value = 0;
            const auto [end, error] = std::from_chars(text.data() + at, text.data() + comma, value);
            if (error != std::errc() || end != text.data() + comma || !(value >= 0 && value <= 1)) return std::nullopt;
            // Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
            channels[i] = static_cast<int>(value * 255 + 0.5);
            at = comma + 1;
        }
    }
    // Both "#ff8000" and "1,0.5,0" end as 255 | 128 << 8 = 0x0080ff.
    return channels[0] | channels[1] << 8 | channels[2] << 16;
}

std::string ChooseBackend(const TViewerOptions& options) {
    // An empty --backend= names none: the environment's stands.
    const winsys::BackendRequest request =
        winsys::RequestedBackend(options.Backend.empty() ? std::nullopt : std::optional(options.Backend));
    if (!request.Which)
        return "kadrix-view: unknown backend '" + request.Name + "'" + request.Source +
               " (wayland, x11, offscreen or auto)\n";
    const bool picture = !options.Output.empty();
    if (*request.Which == winsys::Backend::Offscreen && !picture)
        return "kadrix-view: the offscreen backend" + request.Source + " draws pictures only (with --output)\n";
    // Reached only with a known name that suits the output; the refusals above leave the window
    // system unchosen.
    winsys::ChooseBackend(*request.Which, picture);
    return "";
}
