#include "MessageBox.h"

#include "ErrorHandling.h"
#include "MessageBoxFont.h"
#include "MessageBoxLayout.h"
#include "MessageBoxPainter.h"
#include "MessageBoxWindow.h"

#include <X11/keysym.h>

#include <optional>

namespace winsys::x11 {

namespace {

bool IsActivationKey(KeySym key) {
    return key == XK_Return || key == XK_KP_Enter || key == XK_space || key == XK_Escape;
}

// One box on the screen, from its first map to its window's end.
class ModalBox {
public:
    ModalBox(EventPump& pump, HWND owner, const std::string& text, const std::string& caption, UINT type);
    ~ModalBox();
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

    void Run();

private:
    void Handle(XEvent& event);
    void OnExpose(const XExposeEvent& event);
    void OnKeyPress(XKeyEvent& event);
    void OnKeyRelease(XKeyEvent& event);
    void OnButtonPress(const XButtonEvent& event);
    void OnButtonRelease(const XButtonEvent& event);
    void OnMotion(const XMotionEvent& event);
    void OnMapped();
    void OnVisibilityChanged();
    void OnClientMessage(const XClientMessageEvent& event);
    void OnDestroyed();

    void TakeFocus();
    void ReturnFocusToOwner();
    void ShowButtonPressed(bool pressed);

    EventPump& pump_;
    Display* display_;
    ::Window owner_;
    XftFont* font_;
    std::vector<std::string> lines_;
    BoxIcon icon_;
    BoxLayout layout_;
    ::Window window_;
    // Reset before the window goes, as its drawing resources refer to the window.
    std::optional<MessageBoxPainter> painter_;
    Atom wmProtocols_;
    Atom wmDeleteWindow_;
    bool buttonPressed_ = false;
    bool mouseHeld_ = false;
    KeyCode keyHeld_ = 0;
    bool focusTaken_ = false;
    bool closed_ = false;
    bool windowGone_ = false;
};

ModalBox::ModalBox(EventPump& pump, HWND owner, const std::string& text, const std::string& caption, UINT type)
    : pump_(pump),
      display_(pump.NativeDisplay()),
      owner_(pump.NativeWindow(owner)),
      font_(MessageBoxFont(display_, pump.NativeScreen())),
      lines_(SplitLines(text)),
      icon_(IconOfStyle(type)),
      layout_(LayOutMessageBox(MeasureBoxText(display_, font_, lines_), icon_ != BoxIcon::Absent)),
      window_(CreateMessageBoxWindow(pump, owner_, layout_.Width, layout_.Height, caption)),
      painter_(std::in_place, display_, pump.NativeScreen(), window_, font_),
      wmProtocols_(pump.InternAtom("WM_PROTOCOLS")),
      wmDeleteWindow_(pump.InternAtom("WM_DELETE_WINDOW")) {}

ModalBox::~ModalBox() {
    painter_.reset();
    if (windowGone_) {
        return;
    }
    ReturnFocusToOwner();
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

void ModalBox::Run() {
    XMapRaised(display_, window_);
    pump_.RunModal(window_, [this](XEvent& event) { Handle(event); }, [this] { return closed_; });
}

void ModalBox::Handle(XEvent& event) {
    switch (event.type) {
        case Expose: OnExpose(event.xexpose); break;
        case KeyPress: OnKeyPress(event.xkey); break;
        case KeyRelease: OnKeyRelease(event.xkey); break;
        case ButtonPress: OnButtonPress(event.xbutton); break;
        case ButtonRelease: OnButtonRelease(event.xbutton); break;
        case MotionNotify: OnMotion(event.xmotion); break;
        case MapNotify: OnMapped(); break;
        case VisibilityNotify: OnVisibilityChanged(); break;
        case ClientMessage: OnClientMessage(event.xclient); break;
        case DestroyNotify: OnDestroyed(); break;
        default: break;
    }
}

void ModalBox::OnExpose(const XExposeEvent& event) {
    // The last of a series repaints the lot; the ones before it would only paint the same again.
    if (event.count == 0) {
        painter_->PaintAll(layout_, lines_, icon_, buttonPressed_);
    }
}

// The button goes down with its key and fires when the key comes up, so that the release does not
// land on the owner once the box is gone.
void ModalBox::OnKeyPress(XKeyEvent& event) {
    if (IsActivationKey(XLookupKeysym(&event, 0))) {
        keyHeld_ = static_cast<KeyCode>(event.keycode);
        ShowButtonPressed(true);
    }
}

void ModalBox::OnKeyRelease(XKeyEvent& event) {
    // A key held down since before the box showed is not an answer to it.
    if (keyHeld_ != 0 && event.keycode == keyHeld_) {
        closed_ = true;
    }
}

void ModalBox::OnButtonPress(const XButtonEvent& event) {
    if (event.button == Button1 && layout_.Button.Contains(event.x, event.y)) {
        mouseHeld_ = true;
        ShowButtonPressed(true);
    }
}

// A click counts where it both starts and ends on the button; leaving the button first takes it back.
void ModalBox::OnButtonRelease(const XButtonEvent& event) {
    if (event.button != Button1 || !mouseHeld_) {
        return;
    }
    mouseHeld_ = false;
    ShowButtonPressed(false);
    closed_ = layout_.Button.Contains(event.x, event.y);
}

void ModalBox::OnMotion(const XMotionEvent& event) {
    if (mouseHeld_) {
        ShowButtonPressed(layout_.Button.Contains(event.x, event.y));
    }
}

void ModalBox::OnMapped() {
    TakeFocus();
}

void ModalBox::OnVisibilityChanged() {
    if (!focusTaken_) {
        TakeFocus();
    }
}

void ModalBox::OnClientMessage(const XClientMessageEvent& event) {
    // Closing the box through the window manager answers it as OK does.
    if (event.message_type == wmProtocols_ && static_cast<Atom>(event.data.l[0]) == wmDeleteWindow_) {
        closed_ = true;
    }
}

void ModalBox::OnDestroyed() {
    windowGone_ = true;
    closed_ = true;
}

// Without a window manager nobody hands a new window the keyboard, and with one it may not do so for
// a window that shows up while the user works elsewhere; the box is useless without it. Under a
// reparenting window manager the box is not viewable until its frame is mapped too, which makes the
// request fail; the VisibilityNotify that follows the frame's map tries again.
void ModalBox::TakeFocus() {
    ErrorTrap trap(display_);
    // No event of the user's led here, so there is no better time stamp than now.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    focusTaken_ = !trap.Failed();
}

// Focus would fall back to the root window; the owner is where the user was working before.
void ModalBox::ReturnFocusToOwner() {
    if (owner_ == None || !focusTaken_) {
        return;
    }
    // An owner that is not viewable cannot take it; the trap keeps that from being reported.
    ErrorTrap trap(display_);
    XSetInputFocus(display_, owner_, RevertToParent, CurrentTime);
}

void ModalBox::ShowButtonPressed(bool pressed) {
    if (pressed != buttonPressed_) {
        buttonPressed_ = pressed;
        painter_->PaintButton(layout_.Button, buttonPressed_);
    }
}

}  // namespace

int ShowMessageBox(EventPump& pump, HWND owner, const std::string& text, const std::string& caption, UINT type) {
    ModalBox box(pump, owner, text, caption, type);
    box.Run();
    return IDOK;
}

}  // namespace winsys::x11
