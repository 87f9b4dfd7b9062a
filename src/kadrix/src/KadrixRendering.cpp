// Rendering: binding the form's context, the projection and lighting, and the drawing of one frame.
#include "kadrix/Kadrix.h"

#include "ViewVolume.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <optional>

bool TKadrix::BindRenderingContext() {
    if (!contextBound_) return false;
    auto& windowSystem = winsys::CurrentOrConnect();
    if (windowSystem.wglGetCurrentContext() == RenderingContext) return true;
    return windowSystem.wglMakeCurrent(DeviceContext, RenderingContext) != winsys::FALSE;
}

void TKadrix::SetupProjection() {
    if (!BindRenderingContext()) return;
    glViewport(0, 0, ClientWidth(), ClientHeight());
    LoadPerspective();
    glEnable(GL_DEPTH_TEST);
    SetupAmbientLight();
}

void TKadrix::LoadPerspective() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero width leaves the proportions undefined; the identity stays until the next real size, as
    // it does for a zero height, where glFrustum refuses the empty extent itself.
    if (Orthographic) {
        if (const auto box = kadrix::camera::OrthographicFor(ClientWidth(), ClientHeight(), CameraR, SceneRadius))
            glOrtho(box->Left, box->Right, box->Bottom, box->Top, box->Near, box->Far);
    } else if (const auto frustum =
                   kadrix::camera::PerspectiveFor(ClientWidth(), ClientHeight(), CameraR, SceneRadius)) {
        glFrustum(frustum->Left, frustum->Right, frustum->Bottom, frustum->Top, frustum->Near, frustum->Far);
    }
    glMatrixMode(GL_MODELVIEW);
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

std::optional<std::array<double, 3>> TKadrix::ZoomPointAt(int x, int y) {
    if (!BindRenderingContext() || x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return std::nullopt;
    // The depth buffer holds the last frame (the swap exchanges colour buffers only), if that frame
    // was drawn at the client area's present size.
    if (frameWidth_ != ClientWidth() || frameHeight_ != ClientHeight()) return std::nullopt;
    const int row = ClientHeight() - 1 - y;
    GLfloat depth = 1;
    // Mesa's software drivers learn a window's new size only when a read or a draw after a swap
    // validates the framebuffer, and glReadPixels clips its rectangle to the size from before that
    // validation: where the window manager has shrunk the window since the last frame, the read would
    // reach beyond the new, smaller buffers. A read of the corner every size has validates them
    // first, so that the second one is clipped to the window as it is.
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    depth = 1;
    glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const GLint viewport[4] = {0, 0, ClientWidth(), ClientHeight()};
    const auto unproject = [&](double windowDepth) -> std::optional<std::array<double, 3>> {
        std::array<double, 3> eye{};
        if (gluUnProject(x + 0.5, row + 0.5, windowDepth, identity, projection, viewport, &eye[0], &eye[1], &eye[2]) !=
            GL_TRUE)
            return std::nullopt;
        return eye;
    };
    if (depth < 1) return unproject(depth);
    // Over the background: where the cursor's ray meets the plane through the orbit centre that faces
    // the eye, at the camera's distance.
    const auto nearPoint = unproject(0), farPoint = unproject(1);
    if (!nearPoint || !farPoint || !((*farPoint)[2] < (*nearPoint)[2])) return std::nullopt;
    const double along = (-static_cast<double>(CameraR) - (*nearPoint)[2]) / ((*farPoint)[2] - (*nearPoint)[2]);
    std::array<double, 3> onPlane{};
    for (int i = 0; i < 3; ++i) onPlane[i] = (*nearPoint)[i] + ((*farPoint)[i] - (*nearPoint)[i]) * along;
    return onPlane;
}

void TKadrix::RenderFrame() {
    if (!BindRenderingContext()) return;
    const auto channel = [this](int shift) {
        return static_cast<GLfloat>(static_cast<double>((FKolorTla >> shift) & 0xFF) / 255.0);
    };
    glClearColor(channel(0), channel(8), channel(16), 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameWidth_ = ClientWidth();
    frameHeight_ = ClientHeight();
    // The planes that follow the scene's size follow the camera's distance too, and so does the
    // width of a parallel projection.
    if (SceneRadius > 0 || Orthographic) LoadPerspective();
    glLoadIdentity();
    gluLookAt(0.0, 0.0, CameraR, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glColor3ub(255, 255, 255);
    if (ShowAxes) DrawAxes(1);
    glTranslatef(PanX + DragPanX, PanY + DragPanY, 0);
    glRotatef(CameraPhi + DragPhi, 0, 1, 0);
    glRotatef(CameraTheta + DragTheta, 1, 0, 0);
    if (sceneReady_) DrawScene();
    if (ShowAxes) {
        glColor3ub(100, 100, 255);
        DrawAxes(1);
    }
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
