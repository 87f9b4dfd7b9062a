/*
 * Computes how the orbit camera's angles, pans, distance and spin speeds change with each tick,
 * drag or wheel message. The functions keep no state: values that last between calls, such as the
 * speeds and the carried milliseconds, belong to the caller and are updated through references.
 * Steps that could leave the float range are checked after narrowing, and the old value is kept if
 * the result is unusable.
 */
#include "OrbitCamera.h"

#include "kadrix/Kadrix.h"

#include <cmath>
#include <cstdlib>

// NaN fails both comparisons and gives 0.
std::int8_t SignOf(double x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

namespace kadrix::camera {

namespace {

// Below this magnitude a damped speed counts as stopped.
constexpr double StoppedSpeed = 0.01;

// One tick's loss of speed: the damping in the speed's direction, never more than the speed itself.
float Decrement(float speed, float damping, std::uint32_t intervalMs) {
    // With damping 0.5 and a tick of 20 ms the loss is 0.5 * 20 * 0.01 = 0.1, so a speed of 3
    // drops to 2.9. A speed of 0.05 loses just 0.05 and lands on zero instead of reversing.
    const float decrement = static_cast<float>(((SignOf(speed) * static_cast<double>(damping)) * intervalMs) * 0.01);
    return std::fabs(speed) >= std::fabs(decrement) ? decrement : speed;
}

}  // namespace

float AdvanceAngle(float angle, float& speed, std::uint32_t intervalMs) {
    // From 10 degrees at speed 50, a tick of 20 ms adds 20 * 50 * 0.01 = 10 and gives 20. The
    // result is not wrapped here.
    const double next = (static_cast<double>(intervalMs) * speed) * 0.01 + angle;
    if (std::isfinite(static_cast<float>(next))) return static_cast<float>(next);
    speed = 0;
    return angle;
}

bool DampSpeeds(float& speedPhi, float& speedTheta, float damping, std::uint32_t intervalMs) {
    const float decrementPhi = Decrement(speedPhi, damping, intervalMs);
    const float decrementTheta = Decrement(speedTheta, damping, intervalMs);
    speedPhi = static_cast<float>(static_cast<double>(speedPhi) - decrementPhi);
    speedTheta = static_cast<float>(static_cast<double>(speedTheta) - decrementTheta);
    // One axis that is still fast keeps both going, so a slow one is not cut off early.
    if (std::fabs(static_cast<double>(speedPhi)) >= StoppedSpeed ||
        std::fabs(static_cast<double>(speedTheta)) >= StoppedSpeed)
        return false;
    speedPhi = 0.0f;
    speedTheta = 0.0f;
    return true;
}

// -30 becomes 330, but 725 only comes down to 365; a sum that can be two turns out needs two
// calls.
float CorrectOnce(float angle) {
    if (angle >= 360) angle -= 360;
    if (angle < 0) angle += 360;
    return angle;
}

// On a screen 1920 wide, the word 65530 becomes -6.
std::int32_t MoveCoordinate(std::uint16_t word, int screenExtent) { return word > screenExtent ? word - 65536 : word; }

// At 96 dpi the scaled distance is the unscaled one exactly (5 * 96 / 96 is 5 in doubles).
float DragAngle(std::int32_t pixels, int dpi) {
    // At 192 dpi a degree takes 10 pixels, so a drag of 50 pixels turns by 5 degrees.
    const double perDegree = dpi > 0 ? PixelsPerDegree * dpi / 96 : PixelsPerDegree;
    return static_cast<float>(pixels / perDegree);
}

float DragPan(std::int32_t pixels, int dpi) {
    const double perUnit = dpi > 0 ? PixelsPerUnit * dpi / 96 : PixelsPerUnit;
    return static_cast<float>(pixels / perUnit);
}

float ZoomedDistance(float distance, int wheelDelta) {
    // Reduces the delta to -1, 0 or 1, so 120 and 360 both multiply the distance by 1.1, and -120
    // by 0.9.
    const int s = wheelDelta == 0 ? 0 : wheelDelta / std::abs(wheelDelta);
    const float next = static_cast<float>((s / 10.0 + 1) * distance);
    return std::isfinite(next) && next > 0 ? next : distance;
}

float SmoothZoomedDistance(float distance, int wheelDelta) {
    // Half a notch, 60, multiplies by about 1.0488, and two of them by 1.1. Equal scrolls in
    // opposite directions cancel out, apart from rounding.
    const double notches = static_cast<double>(wheelDelta) / winsys::WHEEL_DELTA;
    const auto next = static_cast<float>(std::pow(1.1, notches) * distance);
    return std::isfinite(next) && next > 0 ? next : distance;
}

float ScrollPan(int wheelDelta) {
    constexpr double PixelsPerNotch = 15;
    // One notch of 120 gives -15 / 75 = -0.2 units.
    return static_cast<float>(-wheelDelta * PixelsPerNotch / winsys::WHEEL_DELTA / PixelsPerUnit);
}

void PanKeepingPoint(double x, double y, double z, float distance, float zoomed, float& panX, float& panY) {
    // Zooming from 10 to 9 takes a point at z = -10 to -9, so the scale is -0.1. A point at x = 2
    // then moves by -0.2, and 1.8 / 9 equals the former 2 / 10.
    const double nearer = z + (static_cast<double>(distance) - zoomed);
    if (!(z < 0) || !(nearer < 0)) return;
    // Seen from the eye, a point's place on screen is x / -z; at its new depth it keeps it.
    const double scale = nearer / z - 1;
    const auto x2 = static_cast<float>(panX + x * scale);
    const auto y2 = static_cast<float>(panY + y * scale);
    // Both pans are checked before either is stored, so they change together or not at all.
    if (!std::isfinite(x2) || !std::isfinite(y2)) return;
    panX = x2;
    panY = y2;
}

std::uint32_t ClockStep(double elapsedMs, double& carriedMs) {
    // An elapsed 16.7 ms with 0.5 carried makes 17.2: 17 is returned and 0.2 carried on.
    const double covered = (elapsedMs > 0 ? std::fmin(elapsedMs, MaxClockStepMs) : 0) + carriedMs;
    const double whole = std::floor(covered);
    carriedMs = covered - whole;
    return static_cast<std::uint32_t>(whole);
}

double ReadOutAngle(float angle) { return std::floor(angle + 0.5); }

}  // namespace kadrix::camera
