/*
 * Converts between surface units, buffer pixels, scales and dots per inch in whole numbers. The
 * products are formed in 64 bits and divided once, in RoundedQuotient, so no intermediate rounding
 * adds up.
 */
#include "SurfaceScale.h"

#include <algorithm>

namespace winsys::core {

namespace {

// n / d rounded half away from zero, for d > 0.
long long RoundedQuotient(long long n, long long d) {
    // Integer division truncates towards zero, so a negative n is mirrored: 3 / 2 gives (6 + 2) /
    // 4 = 2, and -3 / 2 gives -2.
    return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

}  // namespace

int BufferLength(int surfaceLength, int scale) {
    return static_cast<int>(RoundedQuotient(static_cast<long long>(surfaceLength) * scale, ScaleUnit));
}

int SurfaceLength(int bufferLength, int scale) {
    if (scale <= 0) scale = ScaleUnit;
    return std::max(1, static_cast<int>(RoundedQuotient(static_cast<long long>(bufferLength) * ScaleUnit, scale)));
}

int SurfaceLengthAt(int length, int dotsPerInch) {
    if (dotsPerInch <= 0) dotsPerInch = 96;
    return std::max(1, static_cast<int>(RoundedQuotient(static_cast<long long>(length) * 96, dotsPerInch)));
}

int DotsPerInchAt(int scale) { return static_cast<int>(RoundedQuotient(96LL * scale, ScaleUnit)); }

int OutputScale(int modeWidth, int modeHeight, int logicalWidth, int logicalHeight, int integerScale) {
    const int mode = std::max(modeWidth, modeHeight);
    const int logical = std::max(logicalWidth, logicalHeight);
    if (mode <= 0 || logical <= 0) return std::max(1, integerScale) * ScaleUnit;
    // A mode 2880 long shown as 1920 logical pixels gives 2880 * 120 / 1920 = 180.
    return std::max(1, static_cast<int>(RoundedQuotient(static_cast<long long>(mode) * ScaleUnit, logical)));
}

}  // namespace winsys::core
