// Whether a window smooths edges: a white triangle with slanted edges over black, and the grey levels of
// its picture on the screen. (Mesa's glReadPixels of a multisampled window reads one sample of each
// pixel, not their blend, so the picture is read back from the screen, after the swap.)
#pragma once

#include <GL/gl.h>

#include <vector>

// Draws the triangle into the back buffer of the current context, in a viewport of width x height;
// leaves the matrices as identities and the depth test and lighting off. The caller swaps.
inline void DrawEdgeTriangle(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glBegin(GL_TRIANGLES);
    glVertex2f(-0.9f, -0.8f);
    glVertex2f(0.85f, -0.6f);
    glVertex2f(-0.2f, 0.9f);
    glEnd();
}

// Of the grey levels of the picture, how many are neither black nor white: none where the edges fall
// on the pixels, hundreds where multisampling smooths them.
inline int LevelsBetweenBlackAndWhite(const std::vector<int>& levels) {
    int between = 0;
    for (int level : levels) between += level > 16 && level < 239 ? 1 : 0;
    return between;
}
