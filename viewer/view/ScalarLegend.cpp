/*
 * Places a colour bar at the right edge of the window and draws it. LayoutLegend works in pixels
 * from the top left, and DrawScalarLegend takes the bar from that layout, so both need the same
 * window size and scale. The label texts are only placed here, not drawn. An empty range gives a
 * layout without labels, which the drawing takes as nothing to show.
 */
#include "ScalarLegend.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string LegendNumber(double value, double low, double high) {
    // Also catches negative zero, which would print as "-0".
    if (value == 0) return "0";
    char text[64];
    // Digits are added until the two ends read differently: 1000.01 and 1000.02 both show 1000 at
    // four digits and part at six. Equal ends never would, so they stop at four.
    for (int digits = 4; digits <= 15; ++digits) {
        char a[64], b[64];
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        std::snprintf(a, sizeof a, "%.*g", digits, low);
        std::snprintf(b, sizeof b, "%.*g", digits, high);
        if (low == high || std::string(a) != b) break;
    }
    return text;
}

TLegendLayout LayoutLegend(const std::string& name, const TScalarRange& range, int width, int height, float scale,
                           float lineHeight) {
    TLegendLayout legend;
    if (range.Empty) return legend;
    const float margin = 16 * scale, gap = 6 * scale;
    legend.Width = 14 * scale;
    // Two fifths of the height, between a line above for the name and the margins.
    legend.Height = std::max(
        0.0f, std::min(0.4f * static_cast<float>(height), static_cast<float>(height) - 2 * margin - lineHeight - gap));
    legend.Left = static_cast<float>(width) - margin - legend.Width;
    // Centred: a window 600 high at scale 1, with lines of 20, has a bar of 240 from 180 to 420.
    legend.Top = (static_cast<float>(height) - legend.Height) / 2;
    const float labelsRight = legend.Left - gap;
    using TAnchor = TOverlayText::TAnchor;
    TOverlayText title;
    title.Text = name;
    title.X = legend.Left + legend.Width;
    // Anchored at its bottom right, so a long name grows leftwards into the window.
    title.Y = legend.Top - gap;
    title.Anchor = TAnchor::BottomRight;
    TOverlayText high;
    high.Text = LegendNumber(range.High, range.Low, range.High);
    high.X = labelsRight;
    high.Y = legend.Top;
    high.Anchor = TAnchor::TopRight;
    TOverlayText low = high;
    low.Text = LegendNumber(range.Low, range.Low, range.High);
    low.Y = legend.Top + legend.Height;
    low.Anchor = TAnchor::BottomRight;
    legend.Labels = {title, high, low};
    return legend;
}

void DrawScalarLegend(const TLegendLayout& legend, TColourMap map, int width, int height, float scale) {
    if (legend.Labels.empty() || legend.Height <= 0) return;
    // These bits cover neither the matrices nor the matrix mode, hence the separate pushes and the
    // explicit return to GL_MODELVIEW at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Pixels, y downwards, as the layout has them.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const float left = legend.Left, right = legend.Left + legend.Width;
    const float top = legend.Top, bottom = legend.Top + legend.Height;
    // The map from the bottom up, in steps fine enough that no band shows.
    constexpr int Steps = 64;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= Steps; ++i) {
        const double t = static_cast<double>(i) / Steps;
        // The floats are copied during the call, so the array need not outlive this statement.
        glColor3fv(MapColour(map, t).data());
        const float y = bottom - static_cast<float>(t) * legend.Height;
        glVertex2f(left, y);
        glVertex2f(right, y);
    }
    glEnd();
    glLineWidth(std::max(1.0f, scale));
    glColor3f(0.9f, 0.9f, 0.92f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glEnd();
    glPopMatrix();
    // Each pop acts on the current mode's stack, so the mode is switched before the projection is
    // restored.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}
