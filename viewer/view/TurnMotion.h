// The viewer's turn of the model about its up axis (degrees), which moves along with an animated move
// of the view form's camera: the views from above and below undo it, R brings it back. Pure: the
// clock's readings and the camera's state are given.
#pragma once

#include "kadrix/KadrixView.h"

#include <chrono>

class TTurnMotion {
public:
    using TClock = std::chrono::steady_clock;

    // Stands at turn, at once.
    void Set(float turn);
    // Moves from where it stands at now to turn over that many milliseconds, by the camera's curve
    // (kadrix::EaseInOut), along with the camera's move to with; at once where instant (the camera's
    // move is: no time, or ReduceMotion).
    void Start(float turn, const kadrix::TKadrixView& with, unsigned milliseconds, bool instant, TClock::time_point now,
               bool cameraMoving, const kadrix::TKadrixView& camera);
    // Where the move goes.
    float Target() const { return to_; }
    // Where it stands at now, the camera as it is (its speeds aside) and moving or not. The camera's
    // move over, the turn is where it was going (a camera that came to its move's end), or stops where
    // it is (a camera whose move a press stopped).
    float At(TClock::time_point now, bool cameraMoving, const kadrix::TKadrixView& camera);

private:
    float from_ = 0, to_ = 0;
    TClock::time_point start_{};
    unsigned ms_ = 0;
    kadrix::TKadrixView with_;
};
