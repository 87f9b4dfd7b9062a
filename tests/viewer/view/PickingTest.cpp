// The arithmetic of picking, from tables: the ray under a window point through a frame's matrices,
// a click told from a drag, and what the picks say on standard output and over the picture.
#include "ClickOrDrag.h"
#include "CursorRay.h"
#include "FrustumMatrix.h"
#include "PickMarks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// OpenGL's matrices, column by column, as glTranslate and glRotate (about y) make them (and glFrustum,
// FrustumMatrix.h).
TMatrix4 Translation(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }
TMatrix4 AboutY(double degrees) {
    const double a = degrees * std::acos(-1.0) / 180, c = std::cos(a), s = std::sin(a);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

void ExpectNear(const TVector3& a, const TVector3& b, double tolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "coordinate " << i;
}

TEST(PickingTest, InverseUndoesAMatrixAndRefusesASingularOne) {
    const TMatrix4 m = Times(Frustum(-0.2, 0.1, -0.1, 0.15, 0.3, 100), Times(Translation(1, -2, -4), AboutY(35)));
    const std::optional<TMatrix4> inverse = Inverse(m);
    ASSERT_TRUE(inverse.has_value());
    const TMatrix4 product = Times(m, *inverse);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], i % 5 == 0 ? 1 : 0, 1e-9) << i;
    TMatrix4 flat = Translation(1, 2, 3);
    flat[10] = 0;  // every z to nothing
    EXPECT_FALSE(Inverse(flat));
}

TEST(PickingTest, TheCursorRayFromATable) {
    // A 200 x 100 viewport, the near plane 0.3 away and 0.2 x 0.1 units across, the model 4 units away
    // in front of the eye (and turned, in the last rows).
    TFrameMatrices frame;
    frame.Projection = Frustum(-0.1, 0.1, -0.05, 0.05, 0.3, 100);
    frame.Width = 200;
    frame.Height = 100;
    const struct {
        const char* What;
        TMatrix4 Modelview;
        double X, Y;
        TVector3 Origin;  // on the near plane
        TVector3 Along;   // the direction, of unit length
    } cases[] = {
        {"the middle", Translation(0, 0, -4), 100, 50, {0, 0, 3.7}, {0, 0, -1}},
        {"the right edge",
         Translation(0, 0, -4),
         200,
         50,
         {0.1, 0, 3.7},
         {0.1 / std::hypot(0.1, 0.3), 0, -0.3 / std::hypot(0.1, 0.3)}},
        {"the bottom left corner",
         Translation(0, 0, -4),
         0,
         0,
         {-0.1, -0.05, 3.7},
         {-0.1 / std::hypot(0.1, 0.05, 0.3), -0.05 / std::hypot(0.1, 0.05, 0.3), -0.3 / std::hypot(0.1, 0.05, 0.3)}},
        {"the middle, panned", Translation(0.5, 0, -4), 100, 50, {-0.5, 0, 3.7}, {0, 0, -1}},
        // Turned a quarter about y, the model's -x faces the eye: the eye looks along its +x.
        {"the middle, turned", Times(Translation(0, 0, -4), AboutY(90)), 100, 50, {-3.7, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        frame.Modelview = c.Modelview;
        const std::optional<TRay> ray = CursorRay(frame, c.X, c.Y);
        ASSERT_TRUE(ray.has_value());
        ExpectNear(ray->Origin, c.Origin, 1e-9);
        const double length = std::hypot(ray->Direction[0], ray->Direction[1], ray->Direction[2]);
        ExpectNear({ray->Direction[0] / length, ray->Direction[1] / length, ray->Direction[2] / length}, c.Along, 1e-9);
        // Every point of the ray shows at the window point it was cast through, deeper farther on.
        double depth = -1;
        for (const double t : {0.0, 0.01, 0.5, 1.0}) {
            const TVector3 p{ray->Origin[0] + t * ray->Direction[0], ray->Origin[1] + t * ray->Direction[1],
                             ray->Origin[2] + t * ray->Direction[2]};
            const std::optional<TVector3> at = WindowPoint(frame, p);
            ASSERT_TRUE(at.has_value());
            EXPECT_NEAR((*at)[0], c.X, 1e-6);
            EXPECT_NEAR((*at)[1], c.Y, 1e-6);
            EXPECT_GT((*at)[2], depth);
            depth = (*at)[2];
        }
        EXPECT_NEAR(depth, 1, 1e-9) << "the ray ends on the far plane";
    }
    frame.Width = 0;
    EXPECT_FALSE(CursorRay(frame, 0, 0)) << "no viewport";
    frame.Width = 200;
    frame.Modelview = Translation(0, 0, -4);
    EXPECT_FALSE(WindowPoint(frame, {0, 0, 5})) << "behind the eye";
}

TEST(PickingTest, AClickKeepsWithinAFewPixelsOfThePress) {
    const struct {
        const char* What;
        std::vector<std::array<int, 2>> Moves;
        std::array<int, 2> Release;
        bool Click;
    } cases[] = {
        {"still", {}, {100, 100}, true},
        {"a tremble", {{101, 99}, {102, 102}, {100, 101}}, {101, 100}, true},
        {"released a little off", {}, {98, 102}, true},
        {"a drag", {{103, 100}}, {103, 100}, false},
        {"a drag back to the press", {{110, 100}, {100, 100}}, {100, 100}, false},
        {"upwards", {{100, 97}}, {100, 100}, false},
        {"released farther off", {}, {100, 103}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TClickOrDrag click;
        click.Move(0, 0);  // before the press: nothing
        click.Press(100, 100);
        for (const auto& [x, y] : c.Moves) click.Move(x, y);
        EXPECT_EQ(click.Release(c.Release[0], c.Release[1]), c.Click);
        EXPECT_FALSE(click.Release(c.Release[0], c.Release[1])) << "a release without its press";
    }
}

TEST(PickingTest, CoordinatesInTheFilesFrameAndShortestNumbers) {
    // The box of 20 x 30 x 40 from the origin: its sphere about (10, 15, 20).
    const std::array<double, 3> centre{10, 15, 20};
    const double radius = std::sqrt(10.0 * 10 + 15 * 15 + 20 * 20);
    const auto unit = [&](double x, int i) {
        return static_cast<double>(static_cast<float>((x - centre[i]) / radius));
    };
    // A radius of 26.9 keeps about 3e-6 of the file's units: to 1e-5.
    EXPECT_DOUBLE_EQ(FilePrecision(radius), 1e-5);
    EXPECT_EQ(FileCoordinates({unit(20, 0), unit(0, 1), unit(40, 2)}, centre, radius), (TVector3{20, 0, 40}))
        << "a corner as the file has it";
    const TVector3 inside = FileCoordinates({0.5, -0.25, 0}, centre, radius);
    ExpectNear(inside, {10 + radius / 2, 15 - radius / 4, 20}, 0.5e-5);
    EXPECT_EQ(ShortestNumber(inside[0]), "23.46291") << "no digits of rounding";
    const struct {
        double Radius, Precision;
    } precisions[] = {{1, 1e-6}, {8.3, 1e-6}, {8.4, 1e-5}, {1e6, 1}, {3e9, 1000}, {0, 0}};
    for (const auto& p : precisions) EXPECT_DOUBLE_EQ(FilePrecision(p.Radius), p.Precision) << p.Radius;
    const struct {
        double Value, Precision;
        const char* Text;
    } numbers[] = {{40, 0, "40"},
                   {-0.125, 0, "-0.125"},
                   {0.1, 0, "0.1"},
                   {1e-7, 0, "1e-07"},
                   {-0.0, 0, "0"},
                   {-1e-7, 1e-6, "0"},
                   {4.080027103424072, 1e-5, "4.08003"},
                   {11.839946999999999, 1e-5, "11.83995"},
                   {1234567.9, 1, "1234568"},
                   {2.5e10, 1000, "2.5e+10"}};
    for (const auto& n : numbers) EXPECT_EQ(ShortestNumber(RoundTo(n.Value, n.Precision)), n.Text) << n.Value;
}

TEST(PickingTest, PicksPrintTheirLinesTheSecondTheDistanceAThirdStartsAgain) {
    TPickMarks marks;
    EXPECT_EQ(marks.Add({{0.1, 0, 0}, {1, 2, 3}}), "pick 1: 1 2 3\n");
    EXPECT_EQ(marks.Add({{0, 0.1, 0}, {4, 6, 15}}), "pick 2: 4 6 15\ndistance: 13 3 4 12\n");
    ASSERT_EQ(marks.Marks().size(), 2u);
    EXPECT_EQ(marks.Add({{0, 0, 0.1}, {-0.5, 0, 1e-3}}), "pick 1: -0.5 0 0.001\n");
    ASSERT_EQ(marks.Marks().size(), 1u);
    EXPECT_EQ(marks.Marks()[0].Unit, (TVector3{0, 0, 0.1}));
    // The parts of a distance as printed, from the second mark back to the first too.
    EXPECT_EQ(marks.Add({{0, 0, 0}, {-3.5, -4, 0.001}}), "pick 2: -3.5 -4 0.001\ndistance: 5 -3 -4 0\n");
    marks.Clear();
    EXPECT_TRUE(marks.Marks().empty());
    EXPECT_EQ(marks.Add({{0, 0, 0}, {7, 8, 9}}), "pick 1: 7 8 9\n") << "after Delete, the first again";
}

TEST(PickingTest, LabelsBesideTheMarksAndTheFiguresInTheBottomLeftCorner) {
    TPickMarks marks;
    EXPECT_TRUE(marks.Labels({}, 300, 20).empty()) << "nothing without marks";
    marks.Add({{0, 0, 0}, {1, 2, 3}});
    using A = TOverlayText::TAnchor;
    const struct Line {
        std::string Text;
        float X, Y;
        A Anchor;
    } one[] = {{"1", 108, 242, A::BottomLeft}, {"1: x 1  y 2  z 3", 8, 292, A::BottomLeft}};
    const auto expect = [](const std::vector<TOverlayText>& texts, const std::vector<Line>& lines) {
        ASSERT_EQ(texts.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].Text);
            EXPECT_EQ(texts[i].Text, lines[i].Text);
            EXPECT_FLOAT_EQ(texts[i].X, lines[i].X);
            EXPECT_FLOAT_EQ(texts[i].Y, lines[i].Y);
            EXPECT_EQ(texts[i].Anchor, lines[i].Anchor);
        }
    };
    // The mark at (100, 50) from the bottom of a window 300 high: 250 from its top.
    expect(marks.Labels({{100, 50}}, 300, 20), {one[0], one[1]});
    marks.Add({{0, 0, 0}, {4, 6, 15}});
    expect(marks.Labels({{100, 50}, {200, 150}}, 300, 20),
           {one[0],
            {"2", 208, 142, A::BottomLeft},
            {"1: x 1  y 2  z 3", 8, 252, A::BottomLeft},
            {"2: x 4  y 6  z 15", 8, 272, A::BottomLeft},
            {"distance 13  (dx 3  dy 4  dz 12)", 8, 292, A::BottomLeft}});
    // At twice the dots per inch, where the mark is twice as large: its number as far clear of it.
    expect(marks.Labels({{100, 50}, {200, 150}}, 600, 40, 2),
           {{"1", 116, 534, A::BottomLeft},
            {"2", 216, 434, A::BottomLeft},
            {"1: x 1  y 2  z 3", 16, 504, A::BottomLeft},
            {"2: x 4  y 6  z 15", 16, 544, A::BottomLeft},
            {"distance 13  (dx 3  dy 4  dz 12)", 16, 584, A::BottomLeft}});
}

}  // namespace
