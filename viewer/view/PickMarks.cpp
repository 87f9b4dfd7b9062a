#include "PickMarks.h"

#include <charconv>
#include <cmath>

double FilePrecision(double radius) {
    if (!(radius > 0) || !std::isfinite(radius)) return 0;
    return std::pow(10.0, std::ceil(std::log10(radius * 0x1p-23)));
}

double RoundTo(double value, double precision) {
    if (!(precision > 0) || !std::isfinite(value)) return value;
    // By the power of ten itself where it is whole (exact for the sizes a model has), else by its
    // inverse: division by an exact power of ten gives the double nearest the decimal, which prints
    // without a tail of digits.
    if (precision >= 1) return std::round(value / precision) * precision;
    const double scale = std::round(1 / precision);
    return std::round(value * scale) / scale;
}

TVector3 FileCoordinates(const TVector3& unit, const std::array<double, 3>& centre, double radius) {
    TVector3 file{};
    for (int i = 0; i < 3; ++i) file[i] = RoundTo(centre[i] + radius * unit[i], FilePrecision(radius));
    return file;
}

std::string ShortestNumber(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value == 0 ? 0.0 : value);  // no "-0"
    return std::string(text, result.ptr);
}

namespace {

std::string Coordinates(const TVector3& p) {
    return ShortestNumber(p[0]) + " " + ShortestNumber(p[1]) + " " + ShortestNumber(p[2]);
}

}  // namespace

std::array<double, 4> TPickMarks::Distance(const TVector3& from, const TVector3& to) const {
    std::array<double, 4> d{};
    // The parts as printed first, so that the distance is theirs.
    for (int i = 0; i < 3; ++i) d[i + 1] = RoundTo(to[i] - from[i], precision_);
    d[0] = RoundTo(std::sqrt(d[1] * d[1] + d[2] * d[2] + d[3] * d[3]), precision_);
    return d;
}

std::string TPickMarks::Add(const TMark& mark) {
    if (marks_.size() >= 2) marks_.clear();
    marks_.push_back(mark);
    std::string lines = "pick " + std::to_string(marks_.size()) + ": " + Coordinates(mark.File) + "\n";
    if (marks_.size() == 2) {
        const std::array<double, 4> d = Distance(marks_[0].File, marks_[1].File);
        lines += "distance: " + ShortestNumber(d[0]) + " " + ShortestNumber(d[1]) + " " + ShortestNumber(d[2]) + " " +
                 ShortestNumber(d[3]) + "\n";
    }
    return lines;
}

std::vector<TOverlayText> TPickMarks::Labels(const std::vector<std::array<double, 2>>& windowAt, int height,
                                             float lineHeight, float scale) const {
    // In the overlay's white on its backdrop: the yellow of the marks stays theirs alone.
    std::vector<TOverlayText> texts;
    for (std::size_t i = 0; i < marks_.size() && i < windowAt.size(); ++i) {
        TOverlayText number;
        number.Text = std::to_string(i + 1);
        // Above and to the right of the mark, clear of it; y counted downwards from the top.
        number.X = static_cast<float>(windowAt[i][0]) + 8 * scale;
        number.Y = static_cast<float>(height - windowAt[i][1]) - 8 * scale;
        number.Anchor = TOverlayText::TAnchor::BottomLeft;
        texts.push_back(number);
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const TVector3& p = marks_[i].File;
        lines.push_back(std::to_string(i + 1) + ": x " + ShortestNumber(p[0]) + "  y " + ShortestNumber(p[1]) + "  z " +
                        ShortestNumber(p[2]));
    }
    if (marks_.size() == 2) {
        const std::array<double, 4> d = Distance(marks_[0].File, marks_[1].File);
        lines.push_back("distance " + ShortestNumber(d[0]) + "  (dx " + ShortestNumber(d[1]) + "  dy " +
                        ShortestNumber(d[2]) + "  dz " + ShortestNumber(d[3]) + ")");
    }
    // From the bottom left corner up, the last line lowest.
    const float margin = 8 * scale;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TOverlayText line;
        line.Text = lines[i];
        line.X = margin;
        line.Y = static_cast<float>(height) - margin - static_cast<float>(lines.size() - 1 - i) * lineHeight;
        line.Anchor = TOverlayText::TAnchor::BottomLeft;
        texts.push_back(line);
    }
    return texts;
}
