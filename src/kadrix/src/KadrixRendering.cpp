// Rendering: binding the form's context, the projection and lighting, and the drawing of one frame.
#include "kadrix/Kadrix.h"

#include <GL/gl.h>
#include <GL/glu.h>

bool TKadrix::BindRenderingContext() {
    if (!contextBound_) return false;
    auto& windowSystem = winsys::CurrentOrConnect();
    if (windowSystem.wglGetCurrentContext() == RenderingContext) return true;
    return windowSystem.wglMakeCurrent(DeviceContext, RenderingContext) != winsys::FALSE;
}

void TKadrix::SetupProjection() {
    if (!BindRenderingContext()) return;
    const int width = ClientWidth();
    const int height = ClientHeight();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero width leaves the proportions undefined; the identity stays until the next real size, as
    // it does for a zero height, where glFrustum refuses the empty extent itself.
    if (width != 0) {
        const float aspect = static_cast<float>(static_cast<double>(height) / static_cast<double>(width));
        glFrustum(-0.1, 0.1, aspect * -0.1, aspect * 0.1, 0.3, 100);
    }
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    SetupAmbientLight();
}

void TKadrix::SetupAmbientLight() {
    if (!BindRenderingContext()) return;
    const float intensity = FNatezenieSwiatlaOtoczenia;
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat ambient[4] = {intensity, intensity, intensity, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

void TKadrix::RenderFrame() {
    if (!BindRenderingContext()) return;
    const auto channel = [this](int shift) {
        return static_cast<GLfloat>(static_cast<double>((FKolorTla >> shift) & 0xFF) / 255.0);
    };
    glClearColor(channel(0), channel(8), channel(16), 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, CameraR, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glColor3ub(255, 255, 255);
    DrawAxes(1);
    glTranslatef(PanX + DragPanX, PanY + DragPanY, 0);
    glRotatef(CameraPhi + DragPhi, 0, 1, 0);
    glRotatef(CameraTheta + DragTheta, 1, 0, 0);
    if (sceneReady_) DrawScene();
    glColor3ub(100, 100, 255);
    DrawAxes(1);
    glFlush();
    winsys::CurrentOrConnect().SwapBuffers(DeviceContext);
}

void TKadrix::DrawAxes(float length) {
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(length, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, length, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, length);
    glEnd();
}
