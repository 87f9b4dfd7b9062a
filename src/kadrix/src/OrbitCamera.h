// The orbit camera's arithmetic, free of any window or OpenGL context: the steps of the inertia, the
// drag and the wheel, and the rounding of the read-out. The view form keeps the state in its fields and
// calls these; they compute in double from the exactly widened floats and round once when storing.
#pragma once

#include <cstdint>

namespace kadrix::camera {

// Pixels of drag per degree of rotation, and per scene unit of pan.
constexpr double PixelsPerDegree = 5;
constexpr double PixelsPerUnit = 75;

// The angle (degrees) after one tick of intervalMs at speed (degrees per 100 ms). A speed that is not
// finite, or that would carry the angle beyond the float range, is dropped (set to 0) and the angle
// kept, so the camera stays finite.
float AdvanceAngle(float angle, float& speed, std::uint32_t intervalMs);

// One tick of damping (speed units per 100 ms) on both speeds: each loses the damping in its own
// direction, never more than itself. Once neither is at least 0.01 in magnitude both become +0 and
// the result is true: the spin has stopped.
bool DampSpeeds(float& speedPhi, float& speedTheta, float damping, std::uint32_t intervalMs);

// At most one turn of 360 degrees towards the range 0 to 360 (0 included, 360 not).
float CorrectOnce(float angle);

// A 16-bit coordinate word of a mouse move, turned back into a negative coordinate where it wrapped
// around: a word beyond the screen's extent (pixels) stands for a position left of or above the window.
std::int32_t MoveCoordinate(std::uint16_t word, int screenExtent);

// The uncommitted rotation (degrees) and pan (scene units) of a drag over pixels of a screen of dpi
// dots per inch: the distances of 96 dpi scaled, so that they are physical lengths. At 96 (and for a
// dpi that is not positive) they are exactly 5 pixels per degree and 75 per unit.
float DragAngle(std::int32_t pixels, int dpi = 96);
float DragPan(std::int32_t pixels, int dpi = 96);

// The camera distance after one wheel message of delta (its sign counts: away from the user zooms out
// by a tenth, towards in). There is no bound: only a step whose result would not be a finite,
// positive float (an overflow to infinity, an underflow to zero) is not taken.
float ZoomedDistance(float distance, int wheelDelta);
// The camera distance after an exact wheel delta of a smooth scroll axis or a pinch: 1.1 to the power
// of its notches (delta / WHEEL_DELTA), so that parts of a notch add up to the notch; the same bounds.
float SmoothZoomedDistance(float distance, int wheelDelta);
// The pan of a horizontal scroll of that delta: a notch moves the scene as a 15-pixel drag to the left
// (scrolling right shows what is right of it).
float ScrollPan(int wheelDelta);

// The pan after a zoom from distance to zoomed that keeps a point where it is on screen: the point at
// eye coordinates (x, y, z), in front of the eye (z < 0), moves by distance - zoomed towards the eye,
// and the pans move it sideways by as much as its place on screen needs. Where the point would come
// to lie at or behind the eye, or a pan would not stay finite, the pans stay.
void PanKeepingPoint(double x, double y, double z, float distance, float zoomed, float& panX, float& panY);

// The longest time one inertia tick covers when the spin goes by the clock, so that a stall does
// not make it jump.
constexpr double MaxClockStepMs = 100;

// The whole milliseconds an inertia tick covers when the spin goes by the clock, elapsedMs after the
// one before: at most MaxClockStepMs, nothing for a clock that went back. The fraction of a millisecond
// left over is kept in carriedMs for the next tick, so that many ticks add up to the time they took.
std::uint32_t ClockStep(double elapsedMs, double& carriedMs);

// An angle as the camera read-out shows it: rounded to the nearest whole degree, halves upwards.
double ReadOutAngle(float angle);

}  // namespace kadrix::camera
