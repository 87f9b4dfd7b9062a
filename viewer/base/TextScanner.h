// Reading the numbers and words of a text model file (ASCII PLY and STL, OBJ, MTL) off its bytes, in
// any locale.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

class TTextScanner {
public:
    TTextScanner(const char* from, const char* end) : at_(from), end_(end) {}
    explicit TTextScanner(std::string_view text) : TTextScanner(text.data(), text.data() + text.size()) {}

    bool AtEnd() const { return at_ >= end_; }
    const char* At() const { return at_; }
    // Skips spaces and tabs (and carriage returns), or with lines, line ends too.
    void SkipSpaces(bool lines = false) {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || (lines && *at_ == '\n'))) ++at_;
    }
    // The rest of the line (without its end), and on to the next.
    std::string_view Line() {
        const char* start = at_;
        while (at_ < end_ && *at_ != '\n') ++at_;
        std::string_view line(start, static_cast<std::size_t>(at_ - start));
        if (at_ < end_) ++at_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    // The next word (up to a space or a line end) after spaces, empty at a line's end.
    std::string_view Word(bool lines = false) {
        SkipSpaces(lines);
        const char* start = at_;
        while (at_ < end_ && *at_ != ' ' && *at_ != '\t' && *at_ != '\r' && *at_ != '\n') ++at_;
        return {start, static_cast<std::size_t>(at_ - start)};
    }
    // A number after spaces; false, the position unchanged past the spaces, where there is none.
    bool Float(float& value, bool lines = false) {
        SkipSpaces(lines);
        const char* from = at_ < end_ && *at_ == '+' ? at_ + 1 : at_;
        const auto [ptr, error] = std::from_chars(from, end_, value);
        if (error == std::errc::result_out_of_range && Ends(ptr)) {
            // Beyond float's range: infinite, or zero for a tiny one (a negative exponent).
            bool tiny = false;
            for (const char* c = from; c < ptr; ++c)
                tiny = tiny || ((*c == 'e' || *c == 'E') && c + 1 < ptr && c[1] == '-');
            const float huge = std::numeric_limits<float>::infinity();
            value = tiny ? 0.0f : *from == '-' ? -huge : huge;
            at_ = ptr;
            return true;
        }
        if (error != std::errc() || !Ends(ptr)) return false;
        at_ = ptr;
        return true;
    }
    bool Double(double& value, bool lines = false) {
        SkipSpaces(lines);
        const char* from = at_ < end_ && *at_ == '+' ? at_ + 1 : at_;
        const auto [ptr, error] = std::from_chars(from, end_, value);
        if ((error != std::errc() && error != std::errc::result_out_of_range) || !Ends(ptr)) return false;
        at_ = ptr;
        return true;
    }
    bool Integer(std::int64_t& value, bool lines = false) {
        SkipSpaces(lines);
        const char* from = at_ < end_ && *at_ == '+' ? at_ + 1 : at_;
        const auto [ptr, error] = std::from_chars(from, end_, value);
        if (error != std::errc() || !Ends(ptr)) return false;
        at_ = ptr;
        return true;
    }

private:
    // Whether a number ends at p: at a space, a line's end or the text's (not within a word).
    bool Ends(const char* p) const { return p >= end_ || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'; }

    const char* at_;
    const char* end_;
};
