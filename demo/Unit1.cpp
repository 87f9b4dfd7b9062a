/*
 * Draws a cube in a TKadrix view and ties the form's handlers to their names. The pose fields are
 * the shared state: the key and timer handlers change them, and DrawScene reads them when a frame
 * is drawn.
 */
#include "Unit1.h"

#include <GL/gl.h>

extern const forms::EmbeddedFormDescription Unit1FormDescription;

TForm1* Form1 = nullptr;

const forms::TFormClass& TForm1::Class() {
    // Built once, at the first call. The casts hold only for a form that is a TForm1.
    static const forms::TFormClass formClass{
        "TForm1",
        {{"Timer1Timer",
          [](forms::TForm& form, forms::TObject* sender) { static_cast<TForm1&>(form).Timer1Timer(sender); }}},
        {{"FormKeyDown", [](forms::TForm& form, forms::TObject* sender, forms::WORD& key,
                            forms::TShiftState shift) { static_cast<TForm1&>(form).FormKeyDown(sender, key, shift); }}},
        {},
        &TKadrix::Class(),
    };
    return formClass;
}

TForm1::TForm1(forms::TComponent* Owner)
    : TKadrix(Owner, &Unit1FormDescription, &Class()),
      Timer1(forms::FindPublishedComponent<forms::TTimer>(*this, "Timer1")) {
    CubeAngleY = 0;
    CubeAngleX = 0;
    CubeX = 0;
    CubeY = 0;
    CubeZ = 0;
    SetKolorTla(0);
    InfoInCaption = false;
    SetNatezenieSwiatlaOtoczenia(0.5f);
    SetupLight1();
    SetRotationSpeed(10, 1, 0);
}

TForm1::~TForm1() = default;

void TForm1::DrawScene() {
    // GL applies the last call to the vertices first: the cube is moved, then turned about X, then
    // about Y. With CubeAngleY 90 and CubeX 1 its centre goes to (0, 0, -1), not (1, 0, 0).
    glRotatef(CubeAngleY, 0, 1, 0);
    glRotatef(CubeAngleX, 1, 0, 0);
    glTranslatef(CubeX, CubeY, CubeZ);
    glPushMatrix();
    DrawCube(1.0f);
    glPopMatrix();
}

// Half the edge is a, so 1.0f gives a cube from -1 to 1. A normal stays current for the four
// vertices after it.
void TForm1::DrawCube(float a) {
    glBegin(GL_QUADS);
    glNormal3f(0, 0, -1);
    glVertex3f(-a, -a, -a);
    glVertex3f(-a, a, -a);
    glVertex3f(a, a, -a);
    glVertex3f(a, -a, -a);
    glNormal3f(0, 0, 1);
    glVertex3f(-a, -a, a);
    glVertex3f(a, -a, a);
    glVertex3f(a, a, a);
    glVertex3f(-a, a, a);
    glNormal3f(1, 0, 0);
    glVertex3f(a, -a, a);
    glVertex3f(a, a, a);
    glVertex3f(a, a, -a);
    glVertex3f(a, -a, -a);
    glNormal3f(-1, 0, 0);
    glVertex3f(-a, -a, a);
    glVertex3f(-a, a, a);
    glVertex3f(-a, a, -a);
    glVertex3f(-a, -a, -a);
    glNormal3f(0, 1, 0);
    glVertex3f(-a, a, a);
    glVertex3f(a, a, a);
    glVertex3f(a, a, -a);
    glVertex3f(-a, a, -a);
    glNormal3f(0, -1, 0);
    glVertex3f(-a, -a, a);
    glVertex3f(a, -a, a);
    glVertex3f(a, -a, -a);
    glVertex3f(-a, -a, -a);
    glEnd();
}

void TForm1::SetupLight1() {
    // A light other than GL_LIGHT0 starts with a black diffuse colour and would add nothing if
    // only enabled.
    const GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT1);
}
