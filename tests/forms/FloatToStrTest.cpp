// Numbers as the form library writes them: the format from tables, the separator from the environment.
#include "kadrix/forms/FloatToStr.h"

#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    double Value;
    const char* Expected;  // with "." as the separator
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.Expected; }

const std::vector<FormatCase> FormatCases = {
    // Floats arrive widened exactly and show their binary error at 15 digits.
    {12.1f, "12.1000003814697"},
    {9.97f, "9.97000026702881"},
    {0.97f, "0.970000028610229"},
    {8.1f, "8.10000038146973"},
    {167.166015625, "167.166015625"},
    {-41.91691970825195, "-41.916919708252"},
    // Whole numbers, zero and sign.
    {0.0, "0"},
    {-0.0, "0"},
    {360.0, "360"},
    {-1.0, "-1"},
    {100.0, "100"},
    {1e14, "100000000000000"},
    // Fractions rounded at the 15th digit, trailing zeros dropped.
    {1.5, "1.5"},
    {0.1, "0.1"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {-2.0 / 3.0, "-0.666666666666667"},
    {12345.678, "12345.678"},
    {0.000012345, "0.000012345"},
    // The edges of fixed notation: 15 integer digits and 0.00001.
    {999999999999999.0, "999999999999999"},
    {123456789012345.0, "123456789012345"},
    {99999999999999.99, "100000000000000"},  // rounds up into the 15th integer digit
    {12345678901234.5, "12345678901234.5"},
    {999999999999999.9, "1E15"},
    {-999999999999999.9, "-1E15"},
    {1e15, "1E15"},
    {1e16, "1E16"},
    {123456789012345678.0, "1.23456789012346E17"},
    {0.00001, "0.00001"},
    {-0.00001, "-0.00001"},
    {0.000015, "0.000015"},
    {9.9999999999999995e-6, "0.00001"},  // rounds up into fixed notation
    {9.99999999999e-6, "9.99999999999E-6"},
    {0.000001, "1E-6"},
    // Scientific notation: no plus sign, no leading zeros in the exponent.
    {1e20, "1E20"},
    {1.5e300, "1.5E300"},
    {-2.5e100, "-2.5E100"},
    {1e-10, "1E-10"},
    {-1.5e-7, "-1.5E-7"},
    {3.4028234663852886e38, "3.40282346638529E38"},
    {1.401298464324817e-45, "1.40129846432482E-45"},
    {DBL_MAX, "1.79769313486232E308"},
    {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    // Not numbers.
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
};

class FloatToStrFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(FloatToStrFormat, WithPoint) { EXPECT_EQ(forms::FloatToStr(GetParam().Value, "."), GetParam().Expected); }

TEST_P(FloatToStrFormat, WithComma) {
    std::string expected = GetParam().Expected;
    for (char& c : expected) {
        if (c == '.') c = ',';
    }
    EXPECT_EQ(forms::FloatToStr(GetParam().Value, ","), expected);
}

INSTANTIATE_TEST_SUITE_P(Values, FloatToStrFormat, testing::ValuesIn(FormatCases));

TEST(FloatToStr, SeparatorMayBeLongerThanOneByte) {
    const std::string arabic = "\xD9\xAB";  // U+066B ARABIC DECIMAL SEPARATOR
    EXPECT_EQ(forms::FloatToStr(-0.25, arabic), "-0" + arabic + "25");
    EXPECT_EQ(forms::FloatToStr(1.5e-7, arabic), "1" + arabic + "5E-7");
    EXPECT_EQ(forms::FloatToStr(360, arabic), "360");
}

// ---------------------------------------------------------------------------------------------------
// The separator of the environment. It is looked up once per process, so each case runs in a fresh
// copy of this program: GoogleTest's "threadsafe" death tests re-execute the binary with a filter for
// the one test, under the environment set here.

constexpr const char* Polish = "pl_PL.UTF-8";

bool LocaleInstalled(const char* name) {
    const locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr)) return false;
    freelocale(l);
    return true;
}

// Sets the locale variables for one test and puts the previous ones back.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* lcAll, const char* lcNumeric, const char* lang) {
        Set("LC_ALL", lcAll);
        Set("LC_NUMERIC", lcNumeric);
        Set("LANG", lang);
    }
    ~LocaleEnvironment() {
        for (const Saved& s : saved_) {
            if (s.Value)
                setenv(s.Name, s.Value->c_str(), 1);
            else
                unsetenv(s.Name);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    struct Saved {
        const char* Name;
        std::optional<std::string> Value;
    };

    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    std::vector<Saved> saved_;
};

struct EnvironmentCase {
    const char* What;
    const char* LcAll;
    const char* LcNumeric;
    const char* Lang;
    const char* Expected;  // FloatToStr(-2.5)
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.What; }

class FloatToStrEnvironment : public testing::TestWithParam<EnvironmentCase> {};

// Prints what FloatToStr gives and whether the process's own locale is still "C" with its point.
[[noreturn]] void ReportFromChild() {
    const std::string text = forms::FloatToStr(-2.5);
    char own[16];
    std::snprintf(own, sizeof own, "%g", 0.5);
    std::fprintf(stderr, "<%s> own locale %s %s\n", text.c_str(), std::setlocale(LC_NUMERIC, nullptr), own);
    std::exit(0);
}

TEST_P(FloatToStrEnvironment, FollowsTheUserNumericLocale) {
    const EnvironmentCase& c = GetParam();
    const bool needsPolish = [&] {
        for (const char* v : {c.LcAll, c.LcNumeric, c.Lang}) {
            if (v && std::string(v) == Polish) return true;
        }
        return false;
    }();
    if (needsPolish && !LocaleInstalled(Polish)) {
        GTEST_SKIP() << "the locale " << Polish << " is not installed (enable it in /etc/locale.gen and run "
                     << "locale-gen), so a comma separator cannot be shown";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LocaleEnvironment environment(c.LcAll, c.LcNumeric, c.Lang);
    const std::string expected = std::string("<") + c.Expected + "> own locale C 0\\.5";
    EXPECT_EXIT(ReportFromChild(), testing::ExitedWithCode(0), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FloatToStrEnvironment,
    testing::Values(EnvironmentCase{"LC_NUMERIC with a comma", nullptr, Polish, nullptr, "-2,5"},
                    EnvironmentCase{"LANG alone", nullptr, nullptr, Polish, "-2,5"},
                    EnvironmentCase{"LC_NUMERIC before LANG", nullptr, "C.UTF-8", Polish, "-2\\.5"},
                    EnvironmentCase{"LC_ALL before LC_NUMERIC", "C.UTF-8", Polish, nullptr, "-2\\.5"},
                    EnvironmentCase{"C.UTF-8", nullptr, "C.UTF-8", nullptr, "-2\\.5"},
                    EnvironmentCase{"no locale variables", nullptr, nullptr, nullptr, "-2\\.5"},
                    EnvironmentCase{"a locale that is not installed", nullptr, "xx_YY.UTF-8", nullptr, "-2\\.5"}));

}  // namespace
