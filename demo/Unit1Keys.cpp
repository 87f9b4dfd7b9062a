// The demo form's keyboard controls and its animation tick.
#include "Unit1.h"

namespace {

// In degrees, as glRotatef takes them: a full turn is 120 steps.
constexpr float AngleStep = 3.0f;
constexpr double MoveStep = 0.1;
constexpr double AmbientStep = 0.01;

// Adds in double and rounds to float once, at the end.
float Moved(float value, double step) { return static_cast<float>(static_cast<double>(value) + step); }

}  // namespace

void TForm1::FormKeyDown(forms::TObject* /*Sender*/, forms::WORD& Key, forms::TShiftState Shift) {
    if (Shift.Empty()) {
        switch (Key) {
        case winsys::VK_LEFT: CubeAngleY -= AngleStep; break;
        case winsys::VK_UP: CubeAngleX -= AngleStep; break;
        case winsys::VK_RIGHT: CubeAngleY += AngleStep; break;
        case winsys::VK_DOWN: CubeAngleX += AngleStep; break;
        case '=':
        case winsys::VK_OEM_PLUS: ChangeAmbientLight(AmbientStep); break;
        case winsys::VK_OEM_MINUS: ChangeAmbientLight(-AmbientStep); break;
        case 'Q':
        case winsys::VK_F2: Timer1->SetEnabled(!Timer1->Enabled()); break;
        default: break;
        }
    }
    // Not an else: with Ctrl and Shift both held, this block and the next both run, so Left moves
    // the cube by 0.2 and Up changes CubeY as well as CubeZ.
    if (Shift.Contains(forms::ssCtrl)) {
        switch (Key) {
        case winsys::VK_LEFT: CubeX = Moved(CubeX, -MoveStep); break;
        case winsys::VK_UP: CubeY = Moved(CubeY, MoveStep); break;
        case winsys::VK_RIGHT: CubeX = Moved(CubeX, MoveStep); break;
        case winsys::VK_DOWN: CubeY = Moved(CubeY, -MoveStep); break;
        default: break;
        }
    }
    if (Shift.Contains(forms::ssShift)) {
        switch (Key) {
        case winsys::VK_LEFT: CubeX = Moved(CubeX, -MoveStep); break;
        case winsys::VK_UP: CubeZ = Moved(CubeZ, -MoveStep); break;
        case winsys::VK_RIGHT: CubeX = Moved(CubeX, MoveStep); break;
        case winsys::VK_DOWN: CubeZ = Moved(CubeZ, MoveStep); break;
        default: break;
        }
    }
    // Runs for a key that changed nothing as well.
    RenderFrame();
}

void TForm1::ChangeAmbientLight(double step) {
    // Steps from the value the form reports now, not from a count kept here, so a level set
    // elsewhere is carried on from.
    SetNatezenieSwiatlaOtoczenia(static_cast<float>(static_cast<double>(NatezenieSwiatlaOtoczenia()) + step));
}

void TForm1::Timer1Timer(forms::TObject* /*Sender*/) {
    // One degree about Y and a tenth of one about X per tick: in the 360 ticks of a full turn
    // about Y, the X angle grows by 36 degrees.
    CubeAngleY += 1.0f;
    CubeAngleX = Moved(CubeAngleX, 0.1);
    RenderFrame();
}
