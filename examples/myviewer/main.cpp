#include "kadrix/Kadrix.h"

#include <GL/gl.h>

#include <iostream>

class TViewer : public TKadrix {
public:
    explicit TViewer(forms::TComponent* Owner) : TKadrix(Owner) {
        SetCaption("My viewer");
        // A form is 320x240 until it says otherwise: the client area's size, in pixels.
        SetClientWidth(800);
        SetClientHeight(600);
        // Lighting is on and no light source is: every colour is drawn at the ambient light's level,
        // 0.3 unless set. At 1 the triangle shows in its own colour (or enable a light of your own).
        SetAmbientLightIntensity(1);
        // No axis cross at the origin (the view form draws one unless told otherwise).
        ShowAxes = false;
    }

protected:
    void DrawScene() override {
        glColor3ub(255, 128, 0);
        glBegin(GL_TRIANGLES);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(0, 1, 0);
        glEnd();
    }
};

TViewer* Viewer = nullptr;

int main() {
    int exitCode = 0;
    try {
        forms::Application->Initialize();
        forms::Application->CreateForm(Viewer);
        forms::Application->Run();
    } catch (const forms::Exception& e) {
        std::cerr << e.Message << '\n';
        exitCode = 1;
    }
    // Runs after a caught forms::Exception too; an exception of another type would end the program
    // before this line.
    forms::Application->Finalize();
    return exitCode;
}
