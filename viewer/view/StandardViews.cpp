/*
 * Turns digit keys into view requests, and a requested view into angles, a name and a camera
 * position. PlaceStandardView takes the angles first, measures the model's footprint as seen under
 * them, then fits the camera's distance and pan to that footprint. Nothing is kept between calls:
 * the viewer's turn and the first view's footprint are handed in by the caller.
 */
#include "StandardViews.h"

TViewKey ViewKeyFor(winsys::WPARAM key, bool ctrl) {
    // Stays -1 for a key that is no digit, which then asks for nothing, like the digits without a
    // case below.
    int digit = -1;
    if (key >= '0' && key <= '9') digit = static_cast<int>(key - '0');
    if (key >= winsys::VK_NUMPAD0 && key <= winsys::VK_NUMPAD9) digit = static_cast<int>(key - winsys::VK_NUMPAD0);
    switch (digit) {
    case 1: return {ctrl ? TStandardView::Back : TStandardView::Front};
    case 3: return {ctrl ? TStandardView::Left : TStandardView::Right};
    case 7: return {ctrl ? TStandardView::Bottom : TStandardView::Top};
    // Has no opposite side, so with Ctrl it asks for nothing, as 5 does.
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
    // With a turn of 30 phi is 150: the two add up to 180 whatever the turn.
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

TStandardViewPlace PlaceStandardView(TStandardView view, float turn, const TRotation& up, const TBox& box,
                                     const TViewAngles& firstView, const TFootprint& firstFootprint, int width,
                                     int height, bool orthographic) {
    TStandardViewPlace place;
    place.Angles = StandardViewAngles(view, turn);
    TFootprint footprint(EyeRotation(place.Angles, up));
    // The angles are compared exactly, so the slightest difference falls back to the box's
    // corners, as does an empty footprint.
    if (place.Angles == firstView && !firstFootprint.Empty())
        footprint = firstFootprint;
    else
        footprint.AddCorners(box);
    const TFit fit = orthographic ? footprint.FitParallel(width, height) : footprint.Fit(width, height);
    place.Camera.CameraR = fit.Distance;
    place.Camera.PanX = fit.PanX;
    place.Camera.PanY = fit.PanY;
    // The camera holds only phi and theta; the caller has to apply Angles.Turn itself, or the
    // model is seen from the wrong side.
    place.Camera.CameraPhi = place.Angles.Phi;
    place.Camera.CameraTheta = place.Angles.Theta;
    return place;
}

TOverlayText ViewLabel(const std::string& viewName, bool orthographic, float scale) {
    TOverlayText label;
    if (viewName.empty())
        label.Text = orthographic ? "Orthographic" : "Perspective";
    else
        label.Text = viewName + (orthographic ? " (orthographic)" : " (perspective)");
    label.X = label.Y = 8 * scale;
    return label;
}
