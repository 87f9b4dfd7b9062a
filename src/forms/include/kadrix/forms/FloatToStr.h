// Numbers as the form library writes them in captions and messages.
#pragma once

#include "kadrix/Export.h"

#include <string>

namespace forms {

// General format with at most 15 significant digits: fixed notation while the integer part has at most
// 15 digits and the magnitude is at least 0.00001, scientific notation ("1.5E20", "1E-6") otherwise;
// trailing zeros and a needless separator dropped. The decimal separator is that of the user's
// LC_NUMERIC locale; the process's own C locale is left alone. A float argument is widened exactly,
// so 12.1f gives "12.1000003814697".
KADRIX_API std::string FloatToStr(double value);

// The same with an explicit decimal separator, independent of the environment.
KADRIX_API std::string FloatToStr(double value, const std::string& decimalSeparator);

}  // namespace forms
