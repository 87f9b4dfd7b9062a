// Keyboard and mouse input through XTest, as if a person used the devices, plus the requests a
// window manager makes on a person's behalf (closing a window, giving it the focus).
#pragma once

#include "Geometry.h"
#include "XProbe.h"

#include <chrono>
#include <initializer_list>
#include <vector>

namespace kadrix::testing {

// An X keysym, as XK_a or XK_Escape from <X11/keysym.h>.
using KeySymbol = unsigned long;

enum class Modifier { Shift, Control, Alt };

class Input;

// Keeps modifier keys pressed while it lives.
class HeldModifiers {
public:
    HeldModifiers(Input& input, std::initializer_list<Modifier> modifiers);
    ~HeldModifiers();
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    Input& input_;
    std::vector<KeySymbol> keys_;
};

// Every call has been carried out by the server when it returns. Buttons: 1 left, 2 middle,
// 3 right, 4 and 5 the wheel up and down.
class Input {
public:
    // Throws std::runtime_error when the server lacks the XTEST extension.
    explicit Input(const XProbe& probe);

    // Coordinates are relative to the window's client area.
    void MovePointer(WindowId window, Point at);
    void MovePointerOnScreen(Point rootAt);
    void PressButton(int button);
    void ReleaseButton(int button);
    void Click(WindowId window, Point at, int button = 1);
    // Presses the button at the first point, moves through the others, and releases it at the last.
    void Drag(WindowId window, const std::vector<Point>& path, int button = 1,
              std::chrono::milliseconds stepDelay = std::chrono::milliseconds(10));

    // A symbol that is on a key's shifted level (XK_A, XK_exclam) gets Shift pressed with it.
    // Throws std::runtime_error when no key of the keyboard map makes the symbol.
    void PressKey(KeySymbol symbol);
    void ReleaseKey(KeySymbol symbol);
    void TapKey(KeySymbol symbol);
    [[nodiscard]] HeldModifiers Hold(std::initializer_list<Modifier> modifiers);

    // What a window manager sends when the user closes the window: WM_PROTOCOLS/WM_DELETE_WINDOW.
    void SendDeleteWindow(WindowId window);
    // What a title bar's maximise button or a pager asks of the window manager (EWMH _NET_WM_STATE).
    void RequestMaximise(WindowId window);
    // What a window manager's fullscreen key asks of it: _NET_WM_STATE_FULLSCREEN added or removed.
    void RequestFullscreen(WindowId window, bool on);
    void Focus(WindowId window);
    // What another client may do to any window, as xdotool's windowclose does: destroy it.
    void DestroyWindow(WindowId window);

private:
    struct Key {
        unsigned keycode;
        bool shifted;
    };
    Key KeyFor(KeySymbol symbol) const;
    void FakeKey(unsigned keycode, bool press);
    void FakeButton(int button, bool press);

    const XProbe& probe_;
};

}  // namespace kadrix::testing
