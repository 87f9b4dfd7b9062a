// Projection, lighting and the frame: the OpenGL state they leave and the pixels they draw.
#include "FrustumMatrix.h"
#include "GLState.h"
#include "ViewTest.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Exercises the form's drawing through a live OpenGL context, which View() has to create before
// any GL query is made. Some tests change a property or send a size message and read the resulting
// state back with glGet; others draw a frame and read its pixels from the back buffer. The Scene
// callback serves both ways, to capture the matrix in force while the scene is drawn and to draw a
// test shape. Expected matrices are column-major, as OpenGL returns them.
winsys::LPARAM Size(int width, int height) { return winsys::MakePointLParam(width, height); }

// Reads the top of the stack named by the query, whatever the current matrix mode, so a test
// needn't switch modes to look at the projection.
std::array<double, 16> Matrix(GLenum which) {
    std::array<double, 16> m{};
    glGetDoublev(which, m.data());
    return m;
}

const std::array<double, 16> Identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void ExpectMatrixNear(const std::array<double, 16>& actual, const std::array<double, 16>& expected) {
    // The tolerance leaves room for an OpenGL that keeps its matrices in float.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "element " << i;
}

}  // namespace

TEST_F(ViewTest, ProjectionFollowsTheClientSize) {
    // The horizontal extent stays at 0.1 either side and the vertical one follows height / width:
    // 400 / 800 gives 0.05, 800 / 400 gives 0.2.
    const struct {
        int Width, Height;
        std::array<double, 16> Projection;
    } cases[] = {
        {800, 400, Frustum(-0.1, 0.1, -0.05, 0.05, 0.3, 100)},
        {400, 800, Frustum(-0.1, 0.1, -0.2, 0.2, 0.3, 100)},
        {640, 0, Identity},  // glFrustum refuses an empty vertical extent
        {0, 480, Identity},  // no proportions to keep
    };
    ProbeView& view = View();
    // One view takes all the sizes in turn, so the identity rows also show that the frustum of the
    // size before is cleared and not left in place.
    for (const auto& c : cases) {
        const int frames = view.Frames;
        view.Send(winsys::WM_SIZE, 0, Size(c.Width, c.Height));
        EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, c.Width, c.Height}));
        ExpectMatrixNear(Matrix(GL_PROJECTION_MATRIX), c.Projection);
        EXPECT_EQ(view.Frames, frames + 1) << "a size message draws a frame";
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // Were the projection left current, the camera transform of the next frame would be
        // multiplied into it.
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
}

TEST_F(ViewTest, LightingStateAfterSetup) {
    ProbeView& view = View();
    view.SetNatezenieSwiatlaOtoczenia(0.5f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    // With no light source on, brightness comes from the model's ambient light alone, and colour
    // material lets glColor set what it falls on. The pixel tests rely on this: at full ambient
    // light a colour shows unchanged.
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    GLint face = 0, parameter = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    EXPECT_EQ(face, GL_FRONT_AND_BACK);
    EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);
    GLfloat ambient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_EQ(ambient[0], 0.5f);
    EXPECT_EQ(ambient[1], 0.5f);
    EXPECT_EQ(ambient[2], 0.5f);
}

TEST_F(ViewTest, ClearColourTakesTheThreeLowBytesOfTheBackground) {
    // Red is the lowest byte and blue the third: 255 is pure red, 0xFF0000 pure blue. The top byte
    // is ignored, so 0x8000000F is just a red of 15 / 255. Alpha stays 0.
    const struct {
        TColor Colour;
        std::array<GLfloat, 4> Clear;
    } cases[] = {
        {255, {1, 0, 0, 0}},
        {0xFF0000, {0, 0, 1, 0}},
        {0x008000, {0, 128 / 255.0f, 0, 0}},
        {0, {0, 0, 0, 0}},
        {static_cast<TColor>(0x8000000F), {15 / 255.0f, 0, 0, 0}},  // a system colour is not translated
    };
    ProbeView& view = View();
    for (const auto& c : cases) {
        view.SetKolorTla(c.Colour);
        std::array<GLfloat, 4> clear{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
        EXPECT_EQ(clear, c.Clear) << std::hex << c.Colour;
    }
}

TEST_F(ViewTest, SceneDrawsUnderTheCameraTransform) {
    ProbeView& view = View();
    // The model-view matrix the scene is drawn under, for a camera without a tilt.
    struct Camera {
        float R, PanX, DragPanX, PanY, Phi, DragPhi;
    };
    const auto drawnUnder = [&](const Camera& camera) {
        view.CameraR = camera.R;
        view.PanX = camera.PanX;
        view.DragPanX = camera.DragPanX;
        view.PanY = camera.PanY;
        view.CameraPhi = camera.Phi;
        view.DragPhi = camera.DragPhi;
        std::array<double, 16> seen{};
        view.Scene = [&] { seen = Matrix(GL_MODELVIEW_MATRIX); };
        view.RenderFrame();
        return seen;
    };
    const std::array<double, 16> m = drawnUnder({12, 1, 0.5f, -2, 350, 30});
    // A rigid motion: the scene's axes stay of unit length, at right angles and right-handed.
    const auto column = [&](int c) { return std::array<double, 3>{m[4 * c], m[4 * c + 1], m[4 * c + 2]}; };
    const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(dot(column(i), column(j)), i == j ? 1 : 0, 1e-6) << i << ", " << j;
    const auto x = column(0), y = column(1), z = column(2);
    EXPECT_NEAR(x[1] * y[2] - x[2] * y[1], z[0], 1e-6);
    EXPECT_NEAR(x[2] * y[0] - x[0] * y[2], z[1], 1e-6);
    EXPECT_NEAR(x[0] * y[1] - x[1] * y[0], z[2], 1e-6);
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[7], 0);
    EXPECT_EQ(m[11], 0);
    EXPECT_EQ(m[15], 1);
    // The orbit centre CameraR in front of the eye, moved by the pans, the drag's added.
    EXPECT_NEAR(m[12], 1.5, 1e-6);
    EXPECT_NEAR(m[13], -2, 1e-6);
    EXPECT_NEAR(m[14], -12, 1e-6);
    // Turned about the vertical alone, the scene's up staying up.
    EXPECT_NEAR(y[1], 1, 1e-6);
    // By the committed and the dragged angle together, in degrees: 20, the scene's front (its +z)
    // turned to the right of the eye.
    EXPECT_NEAR(std::atan2(z[0], z[2]) * 180 / 3.14159265358979, 20, 1e-4);
    // Whole turns change nothing, and it is the sum alone that counts.
    for (const Camera& same : {Camera{12, 1.5f, 0, -2, 20, 0}, Camera{12, 0, 1.5f, -2, 0, 20},
                               Camera{12, 1, 0.5f, -2, -340, 0}, Camera{12, 1, 0.5f, -2, 740, -720}})
        ExpectMatrixNear(drawnUnder(same), m);
    // The front goes on turning right as the angle grows, up to a quarter turn.
    double lastRight = -1;
    for (float phi = 0; phi <= 90; phi += 15) {
        const std::array<double, 16> turned = drawnUnder({12, 0, 0, 0, phi, 0});
        EXPECT_GT(turned[8], lastRight) << phi;
        lastRight = turned[8];
    }
}

TEST_F(ViewTest, FramePixelsShowTheBackgroundAndTheViewAxes) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(100);
    view.SetNatezenieSwiatlaOtoczenia(1);  // full ambient light: the white axes show white
    view.SetKolorTla(0x000080);            // dark red
    const int w = view.ClientWidth(), h = view.ClientHeight();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding. The default alignment of 4 would pad each row whose w * 3
    // bytes are no multiple of 4, overrunning the buffer and shifting the index below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const auto at = [&](int x, int y) {  // y from the top
        // OpenGL returns the bottom row first, so y from the top is row h - 1 - y.
        const unsigned char* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(5, 5), (std::array<int, 3>{128, 0, 0}));
    // The +X axis runs right from the centre: one unit at distance 10 is w/6 pixels.
    const int axisEnd = w / 2 + w / 6;
    // The line may be rasterised on either side of the centre, so one white pixel in three
    // neighbouring rows is enough.
    bool whiteOnAxis = false;
    for (int dy = -1; dy <= 1; ++dy)
        whiteOnAxis |= at((w / 2 + axisEnd) / 2, h / 2 + dy) == std::array<int, 3>{255, 255, 255};
    EXPECT_TRUE(whiteOnAxis);
    EXPECT_EQ(at(axisEnd + 10, h / 2), (std::array<int, 3>{128, 0, 0}));
}

TEST_F(ViewTest, PlanesThatFollowTheSceneShowWhatTheFixedOnesClipAndAxesMayBeLeftOut) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(100);
    view.SetNatezenieSwiatlaOtoczenia(1);
    view.CameraR = 1.1f;  // the square below is 0.2 from the eye, nearer than the fixed near plane
    view.Scene = [] {
        glColor3ub(0, 255, 0);
        glBegin(GL_QUADS);
        glVertex3f(-0.05f, -0.05f, 0.9f);
        glVertex3f(0.05f, -0.05f, 0.9f);
        glVertex3f(0.05f, 0.05f, 0.9f);
        glVertex3f(-0.05f, 0.05f, 0.9f);
        glEnd();
    };
    // Draws a fresh frame at each call, so it shows the properties as they are then. The pixel is
    // 3 off the centre both ways, clear of the axes but well within the square.
    const auto middle = [&] {
        view.RenderFrame();
        std::array<unsigned char, 3> pixel{};
        glReadBuffer(GL_BACK);
        glReadPixels(view.ClientWidth() / 2 + 3, view.ClientHeight() / 2 + 3, 1, 1, GL_RGB, GL_UNSIGNED_BYTE,
                     pixel.data());
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    EXPECT_EQ(middle(), (std::array<int, 3>{0, 0, 0})) << "clipped by the near plane at 0.3";
    // A radius above 0 makes the planes follow the scene: the sphere begins 1.1 - 1 = 0.1 from the
    // eye, so the near plane moves in front of the square at 0.2.
    view.SceneRadius = 1;
    view.ShowAxes = false;
    EXPECT_EQ(middle(), (std::array<int, 3>{0, 255, 0}));
    view.Scene = nullptr;
    const int w = view.ClientWidth(), h = view.ClientHeight();
    view.RenderFrame();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The read buffer is still GL_BACK, set in middle(). With neither scene nor axes the frame is
    // background alone, so every byte must be 0.
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size())) << "no axes drawn";
}

TEST_F(ViewTest, OrthographicShowsSquaresAtAnyDepthAsLargeAndFollowsTheZoom) {
    ProbeView& view = View();
    view.Show();
    RunLoopFor(100);
    view.SetNatezenieSwiatlaOtoczenia(1);
    view.ShowAxes = false;
    view.SceneRadius = 2;
    view.CameraR = 4;
    // Two squares of the same size, one near the eye (left) and one far from it (right).
    view.Scene = [] {
        for (const float side : {-1.0f, 1.0f}) {
            const float x = side * 0.6f, z = -side;
            glColor3ub(side < 0 ? 255 : 0, side < 0 ? 0 : 255, 0);
            glBegin(GL_QUADS);
            glVertex3f(x - 0.25f, -0.25f, z);
            glVertex3f(x + 0.25f, -0.25f, z);
            glVertex3f(x + 0.25f, 0.25f, z);
            glVertex3f(x - 0.25f, 0.25f, z);
            glEnd();
        }
    };
    const int w = view.ClientWidth(), h = view.ClientHeight();
    // The columns of each square's colour, across the picture's middle row.
    const auto widths = [&] {
        view.RenderFrame();
        std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, h / 2, w, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
        std::array<int, 2> count{};
        for (int x = 0; x < w; ++x) {
            count[0] += row[3 * x] == 255 && row[3 * x + 1] == 0;
            count[1] += row[3 * x] == 0 && row[3 * x + 1] == 255;
        }
        return count;
    };
    const std::array<int, 2> perspective = widths();
    EXPECT_GT(perspective[0], perspective[1] * 1.3) << "the near one larger";
    view.Orthographic = true;
    const std::array<int, 2> parallel = widths();
    EXPECT_NEAR(parallel[0], parallel[1], 1) << "as large at either depth";
    // As wide as the perspective shows what is at the distance looked at: 0.5 units of a view
    // 2 * 4 / 3 units across.
    EXPECT_NEAR(parallel[0], 0.5 / (8.0 / 3) * w, 2);
    // glOrtho's matrix, the planes about the sphere of radius 2 at distance 4.
    std::array<double, 16> ortho = Identity;
    const double right = 4.0 / 3, top = right * h / w, n = 4 - 2 * 1.01, f = (4 + 2) * 1.01;
    ortho[0] = 1 / right;
    ortho[5] = 1 / top;
    ortho[10] = -2 / (f - n);
    ortho[14] = -(f + n) / (f - n);
    ExpectMatrixNear(Matrix(GL_PROJECTION_MATRIX), ortho);
    // The wheel's zoom is the view's scale: three quarters of the distance, a third larger.
    view.CameraR = 3;
    const std::array<int, 2> zoomed = widths();
    EXPECT_NEAR(zoomed[0], parallel[0] * 4.0 / 3, 2);
    EXPECT_NEAR(zoomed[1], zoomed[0], 1);
    view.Orthographic = false;
    view.CameraR = 4;
    EXPECT_EQ(widths(), perspective) << "the perspective as it was";
}
