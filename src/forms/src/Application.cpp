/*
 * Holds the single application and screen objects and carries a program from connecting to the
 * display, through the main form's message loop, to leaving the display. Initialize comes first,
 * then the forms are created, then Run, and Finalize last. Exceptions from handlers go through
 * HandleException to ShowException, which picks a message box or stderr.
 */
#include "kadrix/forms/Application.h"

#include "kadrix/winsys/WindowSystem.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace forms {

namespace {

// The program's own name, as the title of its message boxes.
std::string ProgramName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "kadrix" : name;
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr), title_(ProgramName()) {}

void TApplication::Initialize() {
    try {
        winsys::Connect();
    } catch (const winsys::DisplayUnavailable& error) {
        throw ENoDisplay(title_ + ": " + error.what());
    }
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    winsys::CurrentOrConnect().RunMessageLoop();
}

void TApplication::Terminate() { winsys::CurrentOrConnect().PostQuitMessage(0); }

void TApplication::ShowException(const Exception* E) {
    std::string text = E ? E->Message : std::string();
    // Messages end with a full stop in the box, as sentences do.
    if (!text.empty() && text.back() != '.') text += '.';
    if (!winsys::IsConnected()) {
        std::cerr << title_ << ": " << text << '\n';
        return;
    }
    // Handle would create a missing window, so HandleAllocated is asked first and the box goes
    // without an owner if there is none.
    winsys::HWND owner = mainForm_ && mainForm_->HandleAllocated() ? mainForm_->Handle() : nullptr;
    winsys::CurrentOrConnect().MessageBoxA(owner, text.c_str(), title_.c_str(), winsys::MB_OK | winsys::MB_ICONERROR);
}

void TApplication::HandleException() {
    try {
        // Rethrows the exception in flight to sort it by type; with none in flight this ends the
        // program through std::terminate.
        throw;
    } catch (const Exception& e) {
        ShowException(&e);
    } catch (...) {
        const Exception unnamed("");
        ShowException(&unnamed);
    }
}

void TApplication::Finalize() {
    // The forms go before the disconnect because their destructors still need the window system to
    // destroy windows and stop timers.
    DestroyComponents();
    mainForm_ = nullptr;
    winsys::Disconnect();
}

namespace {
TApplication theApplication;
TScreen theScreen;
}  // namespace

TApplication* const Application = &theApplication;
TScreen* const Screen = &theScreen;

int TScreen::Width() const { return winsys::CurrentOrConnect().ScreenWidth(); }
int TScreen::Height() const { return winsys::CurrentOrConnect().ScreenHeight(); }
int TScreen::PixelsPerInch() const { return winsys::CurrentOrConnect().ScreenPixelsPerInch(); }

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return 0;
    const long long product = static_cast<long long>(number) * numerator;
    const long long divisor = std::llabs(static_cast<long long>(denominator));
    // Adding half the divisor rounds the magnitude, and the sign is put back afterwards: 5 * 1 / 2
    // gives (5 + 1) / 2 = 3, and -5 gives -3.
    const long long quotient = (std::llabs(product) + divisor / 2) / divisor;
    return static_cast<int>((product < 0) != (denominator < 0) ? -quotient : quotient);
}

void ShowMessage(const std::string& Msg) {
    winsys::CurrentOrConnect().MessageBoxA(nullptr, Msg.c_str(), Application->Title().c_str(), winsys::MB_OK);
}

}  // namespace forms
