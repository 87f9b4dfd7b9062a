// The tetrahedron's scene and its About text.
#include "TetraView.h"

#include <GL/gl.h>

#include <iostream>

namespace {

void Colour(TColor colour) { glColor3ub(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

void Face(TColor colour, const GLfloat* a, const GLfloat* b, const GLfloat* c) {
    Colour(colour);
    glVertex3fv(a);
    glVertex3fv(b);
    glVertex3fv(c);
}

}  // namespace

TTetraView::TTetraView(forms::TComponent* Owner) : TKadrix(Owner) {
    SetCaption("Kadrix tetrahedron");
    // Under full ambient light and no light source, every face shows exactly its own colour.
    SetNatezenieSwiatlaOtoczenia(1);
    SetBackgroundColor(Background);
}

void TTetraView::DrawScene() {
    // The front face stands in front of the origin and hides the apex behind it.
    const GLfloat top[3] = {0.0f, 1.5f, 0.5f};
    const GLfloat left[3] = {-1.3f, -0.75f, 0.5f};
    const GLfloat right[3] = {1.3f, -0.75f, 0.5f};
    const GLfloat apex[3] = {0.0f, 0.0f, -1.5f};
    glBegin(GL_TRIANGLES);
    Face(FrontColour, top, left, right);
    Face(0x0000FF, top, apex, left);    // red
    Face(0x00FF00, left, apex, right);  // green
    Face(0xFF0000, right, apex, top);   // blue
    glEnd();
}

void TTetraView::ShowAbout() {
    std::cout << AboutCaption << '\n';
    SetCaption(AboutCaption);
}
