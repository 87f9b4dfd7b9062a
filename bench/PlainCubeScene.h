// The demo's scene as the plain programs of the start-up benchmarks draw it (plain-glx-cube,
// plain-wayland-cube): the lit cube and its two axis crosses under the view form's projection and
// lighting, in OpenGL 1.1 alone.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

namespace plain {

inline void DrawCube(float a) {
    const float faces[6][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const float corners[6][4][3] = {
        {{-a, -a, -a}, {-a, a, -a}, {a, a, -a}, {a, -a, -a}}, {{-a, -a, a}, {a, -a, a}, {a, a, a}, {-a, a, a}},
        {{a, -a, a}, {a, a, a}, {a, a, -a}, {a, -a, -a}},     {{-a, -a, a}, {-a, a, a}, {-a, a, -a}, {-a, -a, -a}},
        {{-a, a, a}, {a, a, a}, {a, a, -a}, {-a, a, -a}},     {{-a, -a, a}, {a, -a, a}, {a, -a, -a}, {-a, -a, -a}}};
    glBegin(GL_QUADS);
    for (int face = 0; face < 6; ++face) {
        glNormal3fv(faces[face]);
        for (const auto& corner : corners[face]) glVertex3fv(corner);
    }
    glEnd();
}

// Three lines from the origin along the axes, as the view form draws them.
void DrawAxes() {
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        glVertex3f(0, 0, 0);
        glVertex3f(axis == 0, axis == 1, axis == 2);
    }
    glEnd();
}

// The view form's frame: a white axis cross fixed to the view, the turned cube, and a light blue axis
// cross turned with it.
void Frame(float phi, float theta) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    glColor3ub(255, 255, 255);
    DrawAxes();
    glRotatef(phi, 0, 1, 0);
    glRotatef(theta, 1, 0, 0);
    DrawCube(1);
    glColor3ub(100, 100, 255);
    DrawAxes();
    glFlush();
}

// The view form's projection for a client area of that size.
inline void SetUpProjection(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = static_cast<double>(height) / width;
    glFrustum(-0.1, 0.1, -0.1 * aspect, 0.1 * aspect, 0.3, 100);
    glMatrixMode(GL_MODELVIEW);
}

// The demo's lighting: ambient 0.5, light 1 diffuse 0.5, colour material.
inline void SetUpLighting() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const GLfloat diffuse[4] = {0.5f, 0.5f, 0.5f, 1};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT1);
}

}  // namespace plain
