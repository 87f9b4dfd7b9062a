// A saved camera of the view form: its state as a value, as one line of text, and the steps of an
// animated move from one to another.
#pragma once

#include "kadrix/Export.h"

#include <optional>
#include <string>

// The library's own names beside the view form's, which keep the classic ones in the global namespace.
namespace kadrix {

// The camera's state; units as the view form's fields (degrees, scene units, degrees per 100 ms).
struct TKadrixView {
    float CameraR = 10;
    float CameraPhi = 0, CameraTheta = 0;
    float PanX = 0, PanY = 0;
    float SpeedPhi = 0, SpeedTheta = 0;
    bool operator==(const TKadrixView&) const = default;
};

// One line of text, the same in every locale, as "view r=10 phi=30 theta=-12.5 pan=0.25,0 speed=0,0":
// each number the shortest text that reads back as the same float.
KADRIX_API std::string ViewToText(const TKadrixView& view);
// Reads what ViewToText wrote, bit for bit; nothing for any other text, or for a view whose numbers
// are not all finite or whose distance is not positive.
KADRIX_API std::optional<TKadrixView> ViewFromText(const std::string& text);

// The share of an animated move done at the share t (0 to 1) of its time: a smooth curve that starts
// and ends at rest (3t^2 - 2t^3); t outside 0..1 counts as its nearer end.
KADRIX_API double EaseInOut(double t);
// The view at share s of the way from one view to another: the distance by equal ratios, each angle
// the shorter way round, the pans in a straight line; the speeds are the target's only at the end.
// s = 0 gives from and s = 1 gives to, exactly.
KADRIX_API TKadrixView ViewBetween(const TKadrixView& from, const TKadrixView& to, double s);

}  // namespace kadrix
