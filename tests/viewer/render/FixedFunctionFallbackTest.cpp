// A context without GLSL 1.30 (Mesa told to offer OpenGL 2.1 alone): the renderer says so once and
// draws with the fixed-function light at the vertices, as it always has.
#include "ProbeView.h"
#include "ShadedScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(FixedFunctionFallbackTest, WithoutGlsl130TheFixedFunctionLightDrawsAndSaysSoOnce) {
    // Read by Mesa as its first context is made, once a process.
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    ProbeView view;
    // The view form's light: from above left of the eye, ambient 0.25 and diffuse 0.65.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat direction[4] = {-0.3f, 0.4f, 1.0f, 0.0f}, diffuse[4] = {0.65f, 0.65f, 0.65f, 1},
                  ambient[4] = {0.25f, 0.25f, 0.25f, 1}, none[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    TMeshRenderer renderer;
    testing::internal::CaptureStderr();
    TModelPart square = FacingSquare();
    const TShadedPicture first = DrawShaded(renderer, ModelOf({square}), 64, 64);
    TMeshRenderer again;
    DrawShaded(again, ModelOf({FacingSquare()}), 64, 64);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(renderer.Shaded());
    EXPECT_EQ(said, "kadrix-view: the context's OpenGL 2.1 has no GLSL 1.30: drawn with fixed-function light\n");
    // The default grey, 0.8 on the screen, times 0.25 + 0.65 n.l (n.l = 1 / sqrt(1.25)): 170.
    EXPECT_NEAR(first.Middle()[1], 170, 2);
    EXPECT_EQ(first.Middle()[0], first.Middle()[2]);
}

}  // namespace
