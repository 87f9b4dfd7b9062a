/*
 * Eases an angle from one value to another in step with a camera's move. Start records both ends,
 * the time and the camera's goal; At works out the angle and, once the move is over, makes both
 * ends equal, so that later calls return at once.
 */
#include "TurnMotion.h"

namespace {

kadrix::TKadrixView Still(kadrix::TKadrixView view) {
    view.SpeedPhi = view.SpeedTheta = 0;
    return view;
}

}  // namespace

void TTurnMotion::Set(float turn) {
    from_ = to_ = turn;
    ms_ = 0;
}

void TTurnMotion::Start(float turn, const kadrix::TKadrixView& with, unsigned milliseconds, bool instant,
                        TClock::time_point now, bool cameraMoving, const kadrix::TKadrixView& camera) {
    // Read before the fields below are overwritten, so that a move begun during another goes on
    // from the angle reached.
    from_ = instant || milliseconds == 0 ? turn : At(now, cameraMoving, camera);
    to_ = turn;
    with_ = Still(with);
    start_ = now;
    ms_ = milliseconds;
}

float TTurnMotion::At(TClock::time_point now, bool cameraMoving, const kadrix::TKadrixView& camera) {
    if (from_ == to_ || ms_ == 0) return to_;
    const double t = std::chrono::duration<double, std::milli>(now - start_).count() / ms_;
    if (t >= 1) return from_ = to_;
    const float between = static_cast<float>(from_ + (to_ - from_) * kadrix::EaseInOut(t));
    if (cameraMoving) return between;
    // The camera's clock started a moment after this one: at its move's end, this is at its own.
    if (Still(camera) == with_) return from_ = to_;
    return from_ = to_ = between;
}
