// The ambient occlusion's pixels in a real OpenGL context (a view form's, on the test's own Xvfb),
// drawn into offscreen targets of one and of four samples a pixel, in perspective and in parallel,
// and read back: an inner corner darkened along its creases and not away from them, a plane (face on
// or turned) and the background kept to the bit, the same frame darkened the same way every time, and
// the context's state as it was.
#include "AmbientOcclusion.h"
#include "OffscreenTarget.h"
#include "ProbeView.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int Width = 240, Height = 180;
constexpr float Radius = 0.15f;

struct TCase {
    int Samples;
    bool Orthographic;
    std::string Name() const {
        return std::to_string(Samples) + (Samples == 1 ? " sample, " : " samples, ") +
               (Orthographic ? "orthographic" : "perspective");
    }
};

class AmbientOcclusionTest : public ::testing::Test {
protected:
    // The eye's frame: the view form's projections (a frustum of a half height of 1.5 at 3 units,
    // or a parallel one as high), looking at the origin from 3 units away.
    static void Project(bool orthographic) {
        glViewport(0, 0, Width, Height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double aspect = static_cast<double>(Width) / Height;
        if (orthographic)
            glOrtho(-1.5 * aspect, 1.5 * aspect, -1.5, 1.5, 0.5, 10);
        else
            glFrustum(-0.25 * aspect, 0.25 * aspect, -0.25, 0.25, 0.5, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, -3);
    }

    // The inside of a cube's corner: a floor and two walls of side 1 meeting at the origin, turned to
    // face the eye along their diagonal.
    static void DrawCorner() {
        glRotatef(35.26f, 1, 0, 0);
        glRotatef(-45, 0, 1, 0);
        glBegin(GL_QUADS);
        glVertex3f(0, 0, 0), glVertex3f(0, 0, 1), glVertex3f(1, 0, 1), glVertex3f(1, 0, 0);
        glVertex3f(0, 0, 0), glVertex3f(1, 0, 0), glVertex3f(1, 1, 0), glVertex3f(0, 1, 0);
        glVertex3f(0, 0, 0), glVertex3f(0, 1, 0), glVertex3f(0, 1, 1), glVertex3f(0, 0, 1);
        glEnd();
    }

    // A plane through the origin, turned by that many degrees about x, larger than the view.
    static void DrawPlane(float turn) {
        glRotatef(turn, 1, 0, 0);
        glBegin(GL_QUADS);
        glVertex3f(-6, -6, 0), glVertex3f(6, -6, 0), glVertex3f(6, 6, 0), glVertex3f(-6, 6, 0);
        glEnd();
    }

    // The pixel where the point of the current model-view frame falls.
    static std::array<int, 2> PixelOf(std::array<double, 3> point) {
        std::array<double, 16> modelview{}, projection{};
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
        glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
        std::array<double, 4> eye{}, clip{};
        for (int row = 0; row < 4; ++row)
            eye[row] = modelview[row] * point[0] + modelview[4 + row] * point[1] + modelview[8 + row] * point[2] +
                       modelview[12 + row];
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) clip[row] += projection[4 * k + row] * eye[k];
        return {static_cast<int>((clip[0] / clip[3] + 1) / 2 * Width),
                static_cast<int>((clip[1] / clip[3] + 1) / 2 * Height)};
    }

    // Draws the scene in one flat grey (no light), the background a slate; then the pixels, without
    // and with the occlusion over them (the bottom row first), and where the points fall.
    struct TFrames {
        std::vector<std::uint8_t> Plain, Darkened;
        std::vector<std::array<int, 2>> Pixels;
    };
    TFrames Draw(const TCase& c, void (*scene)(), const std::vector<std::array<double, 3>>& points = {}) {
        TFrames frames;
        TOffscreenTarget target(Width, Height, c.Samples);
        for (const bool darkened : {false, true}) {
            Project(c.Orthographic);
            glClearColor(0.16f, 0.18f, 0.22f, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            glColor3f(0.7f, 0.7f, 0.7f);
            scene();
            if (!darkened)
                for (const auto& point : points) frames.Pixels.push_back(PixelOf(point));
            if (darkened) {
                EXPECT_TRUE(occlusion_.Apply(Radius));
            }
            glFinish();
            (darkened ? frames.Darkened : frames.Plain) = target.ReadPixels(3);
        }
        return frames;
    }

    static int Red(const std::vector<std::uint8_t>& pixels, std::array<int, 2> at) {
        return pixels[3 * (static_cast<std::size_t>(at[1]) * Width + at[0])];
    }

    static constexpr TCase Cases[] = {{1, false}, {4, false}, {1, true}, {4, true}};

    ProbeView view_;  // its context current from here on
    TAmbientOcclusion occlusion_;
};

TEST_F(AmbientOcclusionTest, AnInnerCornerIsDarkenedAlongItsCreasesAndNotAwayFromThem) {
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name());
        // On each crease, a little way from the corner; in the middle of the floor and of each wall,
        // further from every crease than the radius.
        const TFrames frames = Draw(
            c, DrawCorner,
            {{0.02, 0.5, 0.02}, {0.5, 0.02, 0.02}, {0.02, 0.02, 0.5}, {0.6, 0, 0.6}, {0.6, 0.6, 0}, {0, 0.6, 0.6}});
        for (int i = 0; i < 3; ++i) {
            const int plain = Red(frames.Plain, frames.Pixels[i]), darkened = Red(frames.Darkened, frames.Pixels[i]);
            EXPECT_GT(plain, 150) << "the grey of the surface at crease " << i;
            EXPECT_LT(darkened, plain * 0.85) << "crease " << i;
        }
        for (int i = 3; i < 6; ++i)
            EXPECT_EQ(Red(frames.Darkened, frames.Pixels[i]), Red(frames.Plain, frames.Pixels[i])) << "face " << i - 3;
        // The background about the corner is the background still, to the bit.
        const std::array<int, 2> corner{2, Height - 3};
        EXPECT_EQ(Red(frames.Darkened, corner), Red(frames.Plain, corner));
    }
}

TEST_F(AmbientOcclusionTest, APlaneKeepsItsColourToTheBitHoweverItIsTurned) {
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name());
        for (void (*scene)() : {+[] { DrawPlane(0); }, +[] { DrawPlane(60); }, +[] { DrawPlane(-75); }}) {
            const TFrames frames = Draw(c, scene);
            EXPECT_EQ(frames.Darkened, frames.Plain);
        }
    }
}

TEST_F(AmbientOcclusionTest, TheSameFrameIsDarkenedTheSameWayEveryTime) {
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name());
        const TFrames first = Draw(c, DrawCorner), second = Draw(c, DrawCorner);
        EXPECT_NE(first.Darkened, first.Plain);
        EXPECT_EQ(second.Darkened, first.Darkened);
    }
}

TEST_F(AmbientOcclusionTest, TheContextIsLeftAsItWas) {
    TOffscreenTarget target(Width, Height, 4);
    Project(false);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CLIP_PLANE0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    const auto integer = [](GLenum name) {
        GLint value[4] = {0, 0, 0, 0};
        glGetIntegerv(name, value);
        return std::array<GLint, 4>{value[0], value[1], value[2], value[3]};
    };
    const auto floats = [](GLenum name) {
        std::array<GLfloat, 16> value{};
        glGetFloatv(name, value.data());
        return value;
    };
    const GLenum integers[] = {GL_VIEWPORT,
                               0x8CA6 /* draw framebuffer */,
                               0x8CAA /* read framebuffer */,
                               0x8B8D /* program */,
                               0x84E0 /* active texture */,
                               GL_TEXTURE_BINDING_2D,
                               GL_BLEND_SRC,
                               GL_BLEND_DST,
                               GL_DEPTH_FUNC,
                               GL_DEPTH_WRITEMASK,
                               GL_POLYGON_MODE,
                               GL_MATRIX_MODE};
    const GLenum enables[] = {GL_DEPTH_TEST, GL_LIGHTING, GL_CLIP_PLANE0, GL_BLEND, GL_CULL_FACE, GL_TEXTURE_2D};
    std::vector<std::array<GLint, 4>> before;
    std::vector<GLboolean> enabledBefore;
    for (const GLenum name : integers) before.push_back(integer(name));
    for (const GLenum name : enables) enabledBefore.push_back(glIsEnabled(name));
    const auto modelview = floats(GL_MODELVIEW_MATRIX), projection = floats(GL_PROJECTION_MATRIX),
               colour = floats(GL_CURRENT_COLOR);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CLIP_PLANE0);
    DrawCorner();
    glEnable(GL_CLIP_PLANE0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLoadMatrixf(modelview.data());
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    ASSERT_TRUE(occlusion_.Apply(Radius));
    for (std::size_t i = 0; i < std::size(integers); ++i)
        EXPECT_EQ(integer(integers[i]), before[i]) << std::hex << integers[i];
    for (std::size_t i = 0; i < std::size(enables); ++i)
        EXPECT_EQ(glIsEnabled(enables[i]), enabledBefore[i]) << std::hex << enables[i];
    EXPECT_EQ(floats(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(floats(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(floats(GL_CURRENT_COLOR), colour);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
