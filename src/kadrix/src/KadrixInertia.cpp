// Rotation inertia: each tick of the inertia timer turns the camera by the speeds and, with a positive
// damping, slows them until they stop.
#include "kadrix/Kadrix.h"

#include "forms/FloatToStr.h"

#include <cmath>

std::int8_t SignOf(double x) {
    if (x > 0) return 1;
    if (x < 0) return -1;
    return 0;
}

namespace {

// The angle after advancing by speed for one tick. A speed that is not finite, or that would carry the
// angle beyond the float range, is dropped (set to 0), so the camera stays finite.
float Advance(float angle, float& speed, std::uint32_t interval) {
    const double next = (static_cast<double>(interval) * speed) * 0.01 + angle;
    if (std::isfinite(static_cast<float>(next))) return static_cast<float>(next);
    speed = 0;
    return angle;
}

// One tick's loss of speed: the damping in the speed's direction, never more than the speed itself.
float Decrement(float speed, float damping, std::uint32_t interval) {
    const float decrement = static_cast<float>(((SignOf(speed) * static_cast<double>(damping)) * interval) * 0.01);
    return std::fabs(speed) >= std::fabs(decrement) ? decrement : speed;
}

}  // namespace

void TKadrix::InertiaStep(forms::TObject* /*Sender*/) {
    CameraPhi = Advance(CameraPhi, SpeedPhi, InertiaTimer->Interval());
    CameraTheta = Advance(CameraTheta, SpeedTheta, InertiaTimer->Interval());
    RenderFrame();
    if (!(Damping > 0.0)) return;
    const float decrementPhi = Decrement(SpeedPhi, Damping, InertiaTimer->Interval());
    const float decrementTheta = Decrement(SpeedTheta, Damping, InertiaTimer->Interval());
    SpeedPhi = static_cast<float>(static_cast<double>(SpeedPhi) - decrementPhi);
    SpeedTheta = static_cast<float>(static_cast<double>(SpeedTheta) - decrementTheta);
    if (!(std::fabs(static_cast<double>(SpeedPhi)) >= 0.01 || std::fabs(static_cast<double>(SpeedTheta)) >= 0.01)) {
        SpeedPhi = 0.0f;
        SpeedTheta = 0.0f;
        InertiaTimer->SetEnabled(false);
    }
    if (InfoInCaption)
        SetCaption("Szybkosc obrotow: Phi=" + forms::FloatToStr(SpeedPhi) + ", Theta=" + forms::FloatToStr(SpeedTheta));
}
