// The standard views from tables: the keys that ask for them, and which side of the model each puts
// in front of the eye, whatever the viewer's turn of the model.
#include "StandardViews.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

TEST(StandardViewsTest, TheDigitsOfTheMainRowAndOfTheNumericPadAskForTheViews) {
    using V = TStandardView;
    const struct {
        winsys::WPARAM Key;
        bool Ctrl;
        std::optional<V> View;
        bool Switch;
    } cases[] = {
        {'1', false, V::Front, false},
        {'1', true, V::Back, false},
        {'3', false, V::Right, false},
        {'3', true, V::Left, false},
        {'7', false, V::Top, false},
        {'7', true, V::Bottom, false},
        {'9', false, V::ThreeQuarter, false},
        {'5', false, std::nullopt, true},
        {winsys::VK_NUMPAD1, false, V::Front, false},
        {winsys::VK_NUMPAD1, true, V::Back, false},
        {winsys::VK_NUMPAD3, false, V::Right, false},
        {winsys::VK_NUMPAD7, true, V::Bottom, false},
        {winsys::VK_NUMPAD9, false, V::ThreeQuarter, false},
        {winsys::VK_NUMPAD5, false, std::nullopt, true},
        // Nothing else: the other digits, Ctrl with 9 and 5, and letters of the viewer's own keys.
        {'2', false, std::nullopt, false},
        {'0', false, std::nullopt, false},
        {winsys::VK_NUMPAD8, false, std::nullopt, false},
        {'9', true, std::nullopt, false},
        {'5', true, std::nullopt, false},
        {'R', false, std::nullopt, false},
        {winsys::VK_F12, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const TViewKey asked = ViewKeyFor(c.Key, c.Ctrl);
        EXPECT_EQ(asked.View, c.View) << c.Key << (c.Ctrl ? " with Ctrl" : "");
        EXPECT_EQ(asked.SwitchProjection, c.Switch) << c.Key << (c.Ctrl ? " with Ctrl" : "");
    }
}

std::array<double, 3> Times(const TMatrix3& m, std::array<double, 3> p) {
    std::array<double, 3> q{};
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 3; ++k) q[row] += m[row][k] * p[k];
    return q;
}

void ExpectNear(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << what << " [" << i << "]";
}

TEST(StandardViewsTest, EachViewPutsItsSideOfTheModelInFrontOfTheEye) {
    using V = TStandardView;
    // The model's side (once its up axis is up) that faces the eye (+z of the eye's frame), and the
    // one at the top of the screen (+y of the eye's frame).
    const struct {
        V View;
        std::array<double, 3> Facing, Above;
    } cases[] = {
        {V::Front, {0, 0, 1}, {0, 1, 0}}, {V::Back, {0, 0, -1}, {0, 1, 0}}, {V::Right, {1, 0, 0}, {0, 1, 0}},
        {V::Left, {-1, 0, 0}, {0, 1, 0}}, {V::Top, {0, 1, 0}, {0, 0, -1}},  {V::Bottom, {0, -1, 0}, {0, 0, 1}},
    };
    // Whatever the viewer's turn of the model (none, the three-quarter view's), and whichever side of
    // the file is up (+y, +z as scanners make models).
    for (const float turn : {0.0f, -40.0f, 73.5f})
        for (const TUpAxis up : {TUpAxis{1, 1}, TUpAxis{2, 1}, TUpAxis{0, -1}}) {
            const TRotation upTurn = UpRotation(up);
            // The file's side that is the model's +x, +y, +z once up is up: the up turn's rows.
            const auto fileSide = [&](const std::array<double, 3>& model) {
                std::array<double, 3> file{};
                for (int column = 0; column < 3; ++column)
                    for (int row = 0; row < 3; ++row) file[column] += upTurn[row][column] * model[row];
                return file;
            };
            for (const auto& c : cases) {
                const std::string what = StandardViewName(c.View) + " at a turn of " + std::to_string(turn) +
                                         ", up axis " + std::to_string(up.Axis);
                const TViewAngles angles = StandardViewAngles(c.View, turn);
                const TMatrix3 toEye = EyeRotation(angles, upTurn);
                ExpectNear(Times(toEye, fileSide(c.Facing)), {0, 0, 1}, what + ": facing");
                ExpectNear(Times(toEye, fileSide(c.Above)), {0, 1, 0}, what + ": above");
                // The views from the sides keep the turn (V prints them as --view takes them back).
                if (c.Above[1] == 1) {
                    EXPECT_EQ(angles.Turn, turn) << what;
                }
            }
        }
}

TEST(StandardViewsTest, TheThreeQuarterViewIsTheFirstViewOfASolid) {
    EXPECT_EQ(StandardViewAngles(TStandardView::ThreeQuarter, 0), FirstViewAngles(TBox{{-1, -2, -1}, {1, 2, 1}}));
    // A flat model's first view is face on; 9 shows it from three quarters all the same.
    const TViewAngles flat = FirstViewAngles(TBox{{-1, -1, -0.01f}, {1, 1, 0.01f}});
    EXPECT_NE(StandardViewAngles(TStandardView::ThreeQuarter, flat.Turn), flat);
}

}  // namespace
