#include "TextOverlay.h"

// Not drawn yet: a placeholder that lays text out by a fixed advance, so that what places lines
// works before glyphs are drawn.
TTextOverlay::TTextOverlay() = default;
TTextOverlay::~TTextOverlay() = default;

void TTextOverlay::Draw(const std::vector<TOverlayText>&, int, int, float) {}

float TTextOverlay::LineHeight(float scale) const { return 16 * scale; }

float TTextOverlay::TextWidth(const std::string& text, float scale) const {
    return 8 * scale * static_cast<float>(text.size());
}
