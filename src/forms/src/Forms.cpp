#include "kadrix/forms/Forms.h"

#include "kadrix/forms/Application.h"
#include "kadrix/forms/ExtCtrls.h"

#include <utility>

namespace forms {

TForm::TForm(TComponent* Owner, const EmbeddedFormDescription* Description, const TFormClass* Class)
    : TComponent(Owner) {
    if (Description) ApplyDescription(*Description, Class);
}

TForm::~TForm() {
    destroying_ = true;
    // Owned components (timers) go before the window, so that none ticks into a form without one.
    DestroyComponents();
    if (handle_) winsys::CurrentOrConnect().DestroyWindow(handle_);
}

winsys::HWND TForm::Handle() {
    // The window sends its first WM_SIZE while it is being created; a handler asking for the handle
    // then gets none rather than a second window.
    if (!handle_ && !creatingHandle_) {
        creatingHandle_ = true;
        // WM_CLASS names the program, for the desktop to match the window to its launcher.
        handle_ = winsys::CurrentOrConnect().CreateWindow({left_, top_, width_, height_, caption_, ""}, this);
        if (handle_ && clientSizeGiven_) winsys::CurrentOrConnect().SetClientSize(handle_, clientWidth_, clientHeight_);
        if (handle_ && acceptsFiles_) winsys::CurrentOrConnect().DragAcceptFiles(handle_, true);
        creatingHandle_ = false;
    }
    return handle_;
}

void TForm::RecreateHandle() {
    if (!handle_) return;
    auto& windowSystem = winsys::CurrentOrConnect();
    int left = 0, top = 0, width = 0, height = 0;
    windowSystem.GetWindowRect(handle_, left, top, width, height);
    const int clientWidth = clientWidth_, clientHeight = clientHeight_;
    // A window made before the show still has the place and size the form was given; a shown one is
    // made again where it is.
    const bool shown = windowSystem.ShowWindow(handle_, winsys::SW_HIDE) != winsys::FALSE;
    if (shown) left_ = left, top_ = top, width_ = width, height_ = height;
    const bool destroying = std::exchange(destroying_, true);
    windowSystem.DestroyWindow(std::exchange(handle_, nullptr));
    destroying_ = destroying;
    // The new window's first size message tells the outer size as its client size; the client size
    // the old one had comes after it.
    const bool clientSizeGiven = std::exchange(clientSizeGiven_, false);
    Handle();
    clientSizeGiven_ = clientSizeGiven;
    if (handle_ && clientSizeGiven_) windowSystem.SetClientSize(handle_, clientWidth, clientHeight);
    if (handle_ && shown) windowSystem.ShowWindow(handle_, winsys::SW_SHOW);
}

void TForm::ApplyPublishedProperties() {
    auto writes = std::move(pendingProperties_);
    pendingProperties_.clear();
    for (const auto& [write, value] : writes) write(*this, value);
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (handle_) winsys::CurrentOrConnect().SetWindowText(handle_, caption_);
}

void TForm::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    clientSizeGiven_ = false;
    if (handle_) {
        winsys::CurrentOrConnect().MoveWindow(handle_, left_, top_, width_, height_);
    } else {
        clientWidth_ = width;
        clientHeight_ = height;
    }
}

void TForm::SetClientWidth(int width) { SetClientSize(width, clientHeight_); }

void TForm::SetClientHeight(int height) { SetClientSize(clientWidth_, height); }

void TForm::SetClientSize(int width, int height) {
    if (handle_) {
        clientSizeGiven_ = true;
        winsys::CurrentOrConnect().SetClientSize(handle_, width, height);
        return;
    }
    // Until the window exists the outer size is not known; the window is made with this client size.
    clientSizeGiven_ = true;
    clientWidth_ = width;
    clientHeight_ = height;
}

void TForm::SetAcceptsFiles(bool accept) {
    acceptsFiles_ = accept;
    if (handle_) winsys::CurrentOrConnect().DragAcceptFiles(handle_, accept);
}

void TForm::Show() { winsys::CurrentOrConnect().ShowWindow(Handle(), winsys::SW_SHOW); }

void TForm::Close() {
    TCloseAction action = Application->MainForm() == this ? TCloseAction::caFree : TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (handle_)
        winsys::CurrentOrConnect().ShowWindow(handle_, winsys::SW_HIDE);
}

void TForm::HandleMessage(winsys::Message& message) {
    try {
        WndProc(message);
    } catch (...) {
        Application->HandleException();
    }
}

void TForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case winsys::WM_KEYDOWN:
    case winsys::WM_SYSKEYDOWN: DoKeyDown(Message); break;
    case winsys::WM_CLOSE: Close(); break;
    case winsys::WM_DROPFILES:
        if (OnDropFiles) {
            const auto point = static_cast<std::uint32_t>(Message.LParam);
            OnDropFiles(this, winsys::CurrentOrConnect().DragQueryFiles(Message.WParam),
                        static_cast<std::int16_t>(winsys::LowWord(point)),
                        static_cast<std::int16_t>(winsys::HighWord(point)));
        }
        break;
    case winsys::WM_SIZE:
        clientWidth_ = winsys::LowWord(static_cast<std::uint32_t>(Message.LParam));
        clientHeight_ = winsys::HighWord(static_cast<std::uint32_t>(Message.LParam));
        break;
    case winsys::WM_DESTROY:
        if (!destroying_) WindowDestroyedFromOutside();
        break;
    default: break;
    }
}

// The window went while the form lives on (another program destroyed it): its timers stop, as nothing
// they draw can be seen, and the main form's loss ends the program as closing it would.
void TForm::WindowDestroyedFromOutside() {
    for (TComponent* component : Components()) {
        if (auto* timer = dynamic_cast<TTimer*>(component)) timer->SetEnabled(false);
    }
    if (Application->MainForm() == this) Application->Terminate();
}

void TForm::DoKeyDown(TMessage& message) {
    if (!OnKeyDown) return;
    WORD key = static_cast<WORD>(message.WParam);
    OnKeyDown(this, key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
}

}  // namespace forms
