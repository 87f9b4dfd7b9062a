#include "kadrix/forms/FloatToStr.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace forms {

namespace {

constexpr int SignificantDigits = 15;
constexpr int LargestFixedExponent = SignificantDigits - 1;  // 15 integer digits
constexpr int SmallestFixedExponent = -5;                    // 0.00001

// The value rounded to 15 significant digits: the digits without trailing zeros and the decimal
// exponent of the first one.
struct Decimal {
    std::string Digits;
    int Exponent = 0;
};

// snprintf rounds correctly from the exact binary value, and rounding up into the next power of ten
// shows in its exponent. Only its digits and exponent are read, never its radix character, so the
// result does not depend on the global locale even if someone did call setlocale.
Decimal RoundToSignificantDigits(double magnitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", SignificantDigits - 1, magnitude);
    const std::string_view all(text);
    const std::size_t e = all.find('e');
    Decimal d;
    for (char c : all.substr(0, e)) {
        if (c >= '0' && c <= '9') d.Digits += c;
    }
    d.Exponent = std::atoi(text + e + 1);
    d.Digits.erase(d.Digits.find_last_not_of('0') + 1);
    return d;
}

std::string FixedNotation(const Decimal& d, const std::string& separator) {
    if (d.Exponent < 0) return "0" + separator + std::string(-d.Exponent - 1, '0') + d.Digits;
    const std::size_t integerDigits = static_cast<std::size_t>(d.Exponent) + 1;
    if (d.Digits.size() <= integerDigits) return d.Digits + std::string(integerDigits - d.Digits.size(), '0');
    return d.Digits.substr(0, integerDigits) + separator + d.Digits.substr(integerDigits);
}

std::string ScientificNotation(const Decimal& d, const std::string& separator) {
    std::string text = d.Digits.substr(0, 1);
    if (d.Digits.size() > 1) text += separator + d.Digits.substr(1);
    return text + "E" + std::to_string(d.Exponent);
}

// The separator of the user's LC_NUMERIC (from LC_ALL, LC_NUMERIC, LANG, as newlocale reads them),
// looked up without setlocale so that the process's own C locale stays as it is.
std::string UserDecimalSeparator() {
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return ".";
    std::string separator = nl_langinfo_l(RADIXCHAR, user);
    freelocale(user);
    return separator.empty() ? "." : separator;
}

}  // namespace

std::string FloatToStr(double value) {
    static const std::string separator = UserDecimalSeparator();
    return FloatToStr(value, separator);
}

std::string FloatToStr(double value, const std::string& decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";  // negative zero too

    const Decimal d = RoundToSignificantDigits(std::fabs(value));
    const bool fixed = d.Exponent >= SmallestFixedExponent && d.Exponent <= LargestFixedExponent;
    const std::string sign = value < 0 ? "-" : "";
    return sign + (fixed ? FixedNotation(d, decimalSeparator) : ScientificNotation(d, decimalSeparator));
}

}  // namespace forms
