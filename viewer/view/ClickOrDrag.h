// Whether a press and release of a mouse button was a click or a drag: a click keeps every move of
// the pointer in between within a few pixels of the press. It tells them apart when the button goes
// up, so that nothing of the drag waits for it.
#pragma once

#include <cstdlib>

class TClickOrDrag {
public:
    // Moves farther than this many pixels (on either axis) from the press make it a drag.
    static constexpr int Slack = 2;

    void Press(int x, int y) {
        pressed_ = true;
        moved_ = false;
        x_ = x;
        y_ = y;
    }
    void Move(int x, int y) {
        if (pressed_ && (std::abs(x - x_) > Slack || std::abs(y - y_) > Slack)) moved_ = true;
    }
    // Whether the press that this release ends was a click; a release without a press is none.
    bool Release(int x, int y) {
        Move(x, y);
        const bool click = pressed_ && !moved_;
        pressed_ = false;
        return click;
    }

private:
    bool pressed_ = false, moved_ = false;
    int x_ = 0, y_ = 0;
};
