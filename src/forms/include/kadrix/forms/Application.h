// The application object, the screen and the modal message helpers.
#pragma once

#include "kadrix/Export.h"

#include "kadrix/forms/Forms.h"
#include "kadrix/forms/SysUtils.h"

#include <string>

namespace forms {

class KADRIX_API TApplication : public TComponent {
public:
    // The one application object is Application; its title is the program's name.
    TApplication();

    // Connects to the display; throws ENoDisplay when there is none.
    void Initialize();
    // Creates a form of class T owned by the application; the first one becomes the main form.
    template <class T>
    void CreateForm(T*& Reference) {
        Reference = new T(this);
        if (!mainForm_) mainForm_ = Reference;
    }
    // Shows the main form and runs the message loop until the application terminates.
    void Run();
    // Ends Run once the current message has been handled.
    void Terminate();
    // Shows the exception's message in an error box (on stderr where no display can be reached).
    void ShowException(const Exception* E);
    // Called inside a catch block: shows the exception in flight as ShowException does (one that is no
    // Exception with an empty message). The message loop calls it for what an event handler throws,
    // and goes on.
    void HandleException();
    // Frees the forms and leaves the display; the last step of the program.
    void Finalize();

    TForm* MainForm() const { return mainForm_; }
    // The title of the application's message boxes: the program's name.
    const std::string& Title() const { return title_; }

private:
    TForm* mainForm_ = nullptr;
    std::string title_;
};

KADRIX_API extern TApplication* const Application;

// The screen the forms are on.
class KADRIX_API TScreen {
public:
    // Its size in pixels, as it is now (it follows a change of the screen's mode).
    int Width() const;
    int Height() const;
    // The dots per inch it is drawn at (as the desktop tells it); forms laid out at another
    // PixelsPerInch are scaled to it.
    int PixelsPerInch() const;
};

// number * numerator / denominator, rounded half away from zero (0 for a zero denominator): how sizes
// are scaled from one resolution to another.
KADRIX_API int MulDiv(int number, int numerator, int denominator);

KADRIX_API extern TScreen* const Screen;

// A modal box with the text and one OK button, titled with the application's title.
KADRIX_API void ShowMessage(const std::string& Msg);

}  // namespace forms
