// Reading the numbers and words of a text model file (ASCII PLY and STL, OBJ, MTL) off its bytes, in
// any locale.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

// What reading a number found.
enum class TNumberScan { Read, None, OutOfRange };

class TTextScanner {
public:
    TTextScanner(const char* from, const char* end) : at_(from), end_(end) {}
    explicit TTextScanner(std::string_view text) : TTextScanner(text.data(), text.data() + text.size()) {}

    bool AtEnd() const { return at_ >= end_; }
    const char* At() const { return at_; }
    // Skips spaces and tabs, or with lines, line ends too.
    void SkipSpaces(bool lines = false) {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || (lines && (*at_ == '\n' || *at_ == '\r')))) ++at_;
    }
    // The rest of the line (without its end), and on to the next. A line ends at a line feed, a
    // carriage return and line feed (DOS, Windows) or a carriage return alone (the classic Mac OS's).
    std::string_view Line() {
        const char* start = at_;
        while (at_ < end_ && *at_ != '\n' && *at_ != '\r') ++at_;
        std::string_view line(start, static_cast<std::size_t>(at_ - start));
        if (at_ < end_ && *at_ == '\r') ++at_;
        if (at_ < end_ && *at_ == '\n') ++at_;
        return line;
    }
    // The number of the line (from 1) at p of a text that begins at start, by the line ends above.
    static std::size_t LineNumber(const char* start, const char* p) {
        std::size_t line = 1;
        for (const char* c = start; c < p; ++c) line += *c == '\n' || (*c == '\r' && (c + 1 >= p || c[1] != '\n'));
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
            // Beyond float's range: infinite, or zero for a tiny one.
            const float huge = std::numeric_limits<float>::infinity();
            value = Tiny(from, ptr) ? 0.0f : *from == '-' ? -huge : huge;
            at_ = ptr;
            return true;
        }
        if (error != std::errc() || !Ends(ptr)) return false;
        at_ = ptr;
        return true;
    }
    // A number after spaces. One beyond a double's range is OutOfRange, the position left before it
    // (for a message to quote it); one too small to tell from zero is zero, as it is a rounding away.
    TNumberScan Real(double& value, bool lines = false) {
        SkipSpaces(lines);
        const char* from = at_ < end_ && *at_ == '+' ? at_ + 1 : at_;
        const auto [ptr, error] = std::from_chars(from, end_, value);
        if (!Ends(ptr) || (error != std::errc() && error != std::errc::result_out_of_range)) return TNumberScan::None;
        if (error == std::errc::result_out_of_range) {
            if (!Tiny(from, ptr)) return TNumberScan::OutOfRange;
            value = *from == '-' ? -0.0 : 0.0;
        }
        at_ = ptr;
        return TNumberScan::Read;
    }
    bool Double(double& value, bool lines = false) { return Real(value, lines) == TNumberScan::Read; }
    bool Integer(std::int64_t& value, bool lines = false) {
        SkipSpaces(lines);
        const char* from = at_ < end_ && *at_ == '+' ? at_ + 1 : at_;
        const auto [ptr, error] = std::from_chars(from, end_, value);
        if (error != std::errc() || !Ends(ptr)) return false;
        at_ = ptr;
        return true;
    }

private:
    // Whether a number out of range, [from, to), is too small rather than too large: its exponent is negative.
    static bool Tiny(const char* from, const char* to) {
        for (const char* c = from; c < to; ++c)
            if ((*c == 'e' || *c == 'E') && c + 1 < to && c[1] == '-') return true;
        return false;
    }
    // Whether a number ends at p: at a space, a line's end or the text's (not within a word).
    bool Ends(const char* p) const { return p >= end_ || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'; }

    const char* at_;
    const char* end_;
};
