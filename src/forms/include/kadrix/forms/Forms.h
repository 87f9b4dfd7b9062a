// Forms: top-level windows whose window procedure is a virtual member, set up from a form description.
#pragma once

#include "kadrix/Export.h"

#include "kadrix/forms/Classes.h"
#include "kadrix/forms/Controls.h"
#include "kadrix/forms/FormDescription.h"
#include "kadrix/forms/SysUtils.h"
#include "kadrix/winsys/WindowSystem.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace forms {

class TForm;

enum class TCloseAction { caNone, caHide, caFree };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// The paths of the files dropped, in their order, and the point of the drop in client pixels.
using TDropFilesEvent =
    std::function<void(TObject* Sender, const std::vector<std::string>& Files, int X, int Y)>;

// What a form class publishes to its form description: its class name and its event handlers by name.
// The handlers take the form they are bound to, so a description can bind them before the subclass's
// own constructor runs; they are called only later, from the message loop.
// A published property of a form class, which a form description may set: the kind of value it takes
// and what writes it. The writes wait until the class's own part of the form exists: the class's
// constructor calls ApplyPublishedProperties() first, so a writer may rely on its object.
struct TPublishedProperty {
    // A colour (a whole number, red in bits 0-7, or a name such as clRed), or a single-precision number.
    enum class TValueKind { Color, Single };
    TValueKind Kind;
    std::function<void(TForm& Form, double Value)> Write;
};

struct TFormClass {
    std::string ClassName;
    std::map<std::string, std::function<void(TForm& Form, TObject* Sender)>> NotifyHandlers;
    std::map<std::string, std::function<void(TForm& Form, TObject* Sender, WORD& Key, TShiftState Shift)>> KeyHandlers;
    std::map<std::string, TPublishedProperty> Properties;
    // The class this one derives from: its handlers and properties are this class's too.
    const TFormClass* Parent = nullptr;
};

class KADRIX_API TForm : public TComponent, private winsys::MessageSink {
public:
    // Applies the description (window settings, components, handler bindings) before returning;
    // a description that does not fit the class throws Exception naming its line.
    explicit TForm(TComponent* Owner, const EmbeddedFormDescription* Description = nullptr,
                   const TFormClass* Class = nullptr);
    // Destroys the window.
    ~TForm() override;

    // The form's window; asking for it creates the window if it does not exist yet.
    winsys::HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }

    // The window's title (UTF-8); it changes a shown window's at once.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // The outer rectangle in screen pixels, frame included, as the program last set it.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Moves and sizes the window: before it is shown (so that its first frame has that size), and on
    // a shown window, whose size messages arrive before the call returns.
    void SetBounds(int left, int top, int width, int height);
    // The client area in pixels, as the window system last reported it.
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    // Sizes the client area, the frame coming on top of it; as SetBounds, before or after the show.
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    void Show();
    // Fires OnClose; the main form's closing ends the application, any other form is hidden.
    void Close();

    // Whether files may be dropped on the form's window from a file manager (false by default); each
    // drop fires OnDropFiles. It holds for every window the form gets.
    bool AcceptsFiles() const { return acceptsFiles_; }
    void SetAcceptsFiles(bool accept);

    TKeyEvent OnKeyDown;
    TCloseEvent OnClose;
    TDropFilesEvent OnDropFiles;

protected:
    // Sets the published properties that the description gave, in its order; the constructor of the class
    // that publishes them calls it first.
    void ApplyPublishedProperties();
    // Replaces the window by a new one with the form's caption, place and size (shown where the old one
    // was), for what the window system fixes when a window is made, such as its pixel format. The old
    // one's WM_DESTROY is the form's own doing; whatever was made for it (a device context) goes with it.
    void RecreateHandle();

    // Receives every message of the form's window. The form's own handling: key-downs (system ones
    // too) fire OnKeyDown, WM_CLOSE closes the form, WM_SIZE records the client size, WM_DROPFILES fires
    // OnDropFiles, and a WM_DESTROY
    // that the form did not ask for (another program destroyed the window) stops the form's timers
    // and, for the main form, ends the application.
    virtual void WndProc(TMessage& Message);

private:
    // Where the window system delivers; what a handler throws is shown and the loop goes on.
    void HandleMessage(winsys::Message& message) override;
    void DoKeyDown(TMessage& message);
    void WindowDestroyedFromOutside();
    void SetClientSize(int width, int height);
    void ApplyDescription(const EmbeddedFormDescription& description, const TFormClass* formClass);

    winsys::HWND handle_ = nullptr;
    bool creatingHandle_ = false;
    bool destroying_ = false;
    bool clientSizeGiven_ = false;  // the size last given was the client area's, not the outer one
    bool acceptsFiles_ = false;
    std::string caption_;
    int left_ = 0, top_ = 0, width_ = 320, height_ = 240;
    int clientWidth_ = 320, clientHeight_ = 240;
    // The published properties' writes the description asked for, until ApplyPublishedProperties.
    std::vector<std::pair<std::function<void(TForm&, double)>, double>> pendingProperties_;

    friend class FormDescriptionApplier;
};

// The owned component of that name and class, for binding a published field; throws Exception if the
// form has none.
template <class T>
T* FindPublishedComponent(const TComponent& form, const std::string& name) {
    if (auto* component = dynamic_cast<T*>(form.FindComponent(name))) return component;
    throw Exception("the form description defines no component \"" + name + "\" of the expected class");
}

}  // namespace forms
