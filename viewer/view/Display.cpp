/*
 * Rounds the rough spacing up to a round one: a span of 37 over 10 lines gives 3.7, hence 5.
 */
#include "Display.h"

#include <cmath>
#include <initializer_list>

double GridSpacing(double span, int lines) {
    if (!(span > 0) || !std::isfinite(span) || lines < 1) return 1;
    const double rough = span / lines;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double step : {1.0, 2.0, 5.0})
        if (step * power >= rough) return step * power;
    return 10 * power;
}
