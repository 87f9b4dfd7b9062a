// The test seat of the input module in the test's own weston (run-with-weston.sh): pointer and keys
// put on it as a user's would come, where the compositor put each window, which no Wayland client can
// learn itself, and what the desktop shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kadrix::testing {

// A window as the compositor shows it: its content's top-left corner on the desktop and its size, in
// the desktop's units (a scale of 2 makes them half the window's pixels).
struct WestonView {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    std::string AppId;
    std::string Title;
};

class WestonInput {
public:
    // Opens the module's FIFOs in $XDG_RUNTIME_DIR; throws std::runtime_error, saying why, without them.
    WestonInput();
    ~WestonInput();
    WestonInput(const WestonInput&) = delete;
    WestonInput& operator=(const WestonInput&) = delete;

    // Each returns once the compositor has handled it (its events to the client may still be on the way).
    void Move(double x, double y);
    void Button(int code, bool press);
    void Click(double x, double y, int code);
    // 10 units a notch; with discrete, as a wheel's notches, else as a touchpad's scroll.
    void Axis(int axis, double value, std::optional<int> discrete = std::nullopt);
    void Key(int code, bool press);
    void Tap(int code);
    // What a user's shortcut of the compositor does: the window whose title starts with titlePrefix made
    // fullscreen, or back; false where there is none.
    bool Fullscreen(const std::string& titlePrefix, bool on);
    std::vector<WestonView> Views();
    // The view whose title starts with prefix.
    std::optional<WestonView> Find(const std::string& titlePrefix);
    // The whole desktop through weston's screenshooter (the compositor runs with its debug protocol):
    // the path of the PNG file, in the compositor's runtime folder. Throws where it writes none.
    std::string Screenshot();

private:
    std::vector<std::string> Ask(const std::string& command, const std::string& last);

    int commands_ = -1;
    int replies_ = -1;
    std::string pending_;
};

}  // namespace kadrix::testing
