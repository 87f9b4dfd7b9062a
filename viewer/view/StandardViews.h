// The standard views of a model, on the keys of a numeric pad as Blender has them: 1 front, 3 right,
// 7 top, with Ctrl the opposite side (back, left, bottom), 9 the three-quarter view, 5 between
// perspective and orthographic projection. Pure: the keys, the angles and the names.
#pragma once

#include "Framing.h"
#include "TextOverlay.h"

#include "kadrix/KadrixView.h"
#include "kadrix/winsys/Messages.h"

#include <optional>
#include <string>

enum class TStandardView { Front, Back, Right, Left, Top, Bottom, ThreeQuarter };

// What a key press asks for: a standard view, or the switch of projection. Both the digits of the main
// row and those of the numeric pad (VK_NUMPADn); ctrl, whether Ctrl was held.
struct TViewKey {
    std::optional<TStandardView> View;
    bool SwitchProjection = false;
};
TViewKey ViewKeyFor(winsys::WPARAM key, bool ctrl);

// The angles of the view (TViewAngles, as the first view's): the model's front (+z once its up axis
// is up), right side (+x), top (+y) or their opposites facing the eye, the up axis up on the screen
// in the views from the sides, the front towards the bottom of the screen from above (the back from
// below). turn is the viewer's turn of the model about its up axis as it stands: the views from the
// sides keep it (their angle about the vertical makes up for it), those from above and below undo it
// (a turn there would roll the model on the screen). The three-quarter view is the first view of a
// model that is not flat (FirstViewAngles).
TViewAngles StandardViewAngles(TStandardView view, float turn);

// The name the view is shown by: "Front", "Back", "Right", "Left", "Top", "Bottom", "Three-quarter".
std::string StandardViewName(TStandardView view);

// Where the camera stands for the view of a model in box (in the unit sphere, before its up turn),
// and the viewer's turn with it: framed as the first view is, from the first view's footprint of the
// model's points where it is that view, else from the corners of the box (from straight along an axis
// as tight as the box is to the model); for the perspective, or for the parallel projection.
struct TStandardViewPlace {
    TViewAngles Angles;
    kadrix::TKadrixView Camera;
};
TStandardViewPlace PlaceStandardView(TStandardView view, float turn, const TRotation& up, const TBox& box,
                                     const TViewAngles& firstView, const TFootprint& firstFootprint, int width,
                                     int height, bool orthographic);

// The line that names the view in the top left corner at that scale: "Front (perspective)", or the
// projection alone where no view is named ("Orthographic").
TOverlayText ViewLabel(const std::string& viewName, bool orthographic, float scale);
