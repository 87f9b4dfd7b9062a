// A view form of our own on the installed Kadrix: a tetrahedron with one colour per face, turned so that
// its orange face looks at the camera, with an About text of its own.
#pragma once

#include "kadrix/Kadrix.h"

#include <string>

class TTetraView : public TKadrix {
public:
    explicit TTetraView(forms::TComponent* Owner);

    // The caption ShowAbout writes.
    static constexpr const char* AboutCaption = "Kadrix tetrahedron: a program of its own on the view form";
    // The colour of the face that looks at the camera, and the background, as TColor values.
    static constexpr TColor FrontColour = 0x0080FF;  // orange
    static constexpr TColor Background = 0x402010;   // dark blue

    // Once the window has been up for a moment, checks the frame and the About override and closes the
    // form. Until a check has passed, SelfTestFailure says what went wrong; empty means all passed.
    void StartSelfTest();
    const std::string& SelfTestFailure() const { return selfTestFailure_; }

protected:
    void DrawScene() override;
    void ShowAbout() override;

private:
    void RunSelfTest();
    std::string CheckFrame();
    std::string CheckAbout();

    forms::TTimer* selfTestTimer_ = nullptr;
    std::string selfTestFailure_ = "the self-test did not run";
};
