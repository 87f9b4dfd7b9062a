#include "StandardViews.h"

TViewKey ViewKeyFor(winsys::WPARAM key, bool ctrl) {
    int digit = -1;
    if (key >= '0' && key <= '9') digit = static_cast<int>(key - '0');
    if (key >= winsys::VK_NUMPAD0 && key <= winsys::VK_NUMPAD9) digit = static_cast<int>(key - winsys::VK_NUMPAD0);
    switch (digit) {
    case 1: return {ctrl ? TStandardView::Back : TStandardView::Front};
    case 3: return {ctrl ? TStandardView::Left : TStandardView::Right};
    case 7: return {ctrl ? TStandardView::Bottom : TStandardView::Top};
    case 9: return {ctrl ? std::nullopt : std::optional(TStandardView::ThreeQuarter)};
    case 5: return {std::nullopt, !ctrl};
    default: return {};
    }
}

TViewAngles StandardViewAngles(TStandardView view, float turn) {
    // The view form turns the model about its vertical by phi after the viewer's turn: -turn undoes
    // that, a quarter more (right-handed, as glRotate) brings a side to the eye.
    switch (view) {
    case TStandardView::Front: return {turn, -turn, 0};
    case TStandardView::Back: return {turn, 180 - turn, 0};
    case TStandardView::Right: return {turn, -90 - turn, 0};
    case TStandardView::Left: return {turn, 90 - turn, 0};
    // A quarter about x brings the top (+y) to the eye and the front (+z) to the bottom of the screen.
    case TStandardView::Top: return {0, 0, 90};
    case TStandardView::Bottom: return {0, 0, -90};
    case TStandardView::ThreeQuarter: return FirstViewAngles(TBox{{-1, -1, -1}, {1, 1, 1}});
    }
    return {};
}

std::string StandardViewName(TStandardView view) {
    switch (view) {
    case TStandardView::Front: return "Front";
    case TStandardView::Back: return "Back";
    case TStandardView::Right: return "Right";
    case TStandardView::Left: return "Left";
    case TStandardView::Top: return "Top";
    case TStandardView::Bottom: return "Bottom";
    case TStandardView::ThreeQuarter: return "Three-quarter";
    }
    return "";
}
