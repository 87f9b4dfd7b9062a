// Colouring by values: the colour maps, a value's place in its range, the file's coordinates of a
// vertex in the unit sphere, the legend's labels, and a model's parts recoloured.
#include "ColourMap.h"
#include "InMemoryModel.h"
#include "RecolouredModel.h"
#include "ScalarColouring.h"
#include "ScalarLegend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// NaN equals nothing, itself included, so checks on numbers that may be NaN go through std::isnan;
// colours made from it are ordinary numbers and can be compared.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr TColourMap Maps[] = {TColourMap::Viridis, TColourMap::Inferno, TColourMap::Turbo, TColourMap::Gray};

// Rounds to the nearest shade, so that colours held as floats can be compared with the bytes a
// model stores: 0.5 becomes 127.5 and then 128, where a plain cast would give 127.
std::array<int, 3> Bytes(const std::array<float, 3>& colour) {
    return {static_cast<int>(std::lround(colour[0] * 255)), static_cast<int>(std::lround(colour[1] * 255)),
            static_cast<int>(std::lround(colour[2] * 255))};
}

// The relative luminance of an sRGB colour.
double Luminance(const std::array<float, 3>& colour) {
    // The channel weights hold for linear light, so the sRGB encoding is undone first: a straight
    // line near black, a power curve above it.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour[0]) + 0.7152 * linear(colour[1]) + 0.0722 * linear(colour[2]);
}

TEST(ColourMapTest, EachMapRunsFromItsPublishedFirstColourToItsLast) {
    const struct {
        TColourMap Map;
        std::array<int, 3> First, Last;
    } ends[] = {
        {TColourMap::Viridis, {0x44, 0x01, 0x54}, {0xFD, 0xE7, 0x25}},
        {TColourMap::Inferno, {0x00, 0x00, 0x04}, {0xFC, 0xFF, 0xA4}},
        {TColourMap::Gray, {0, 0, 0}, {255, 255, 255}},
        // Turbo's polynomials: a dark blue-violet to a dark red.
        {TColourMap::Turbo, {35, 23, 27}, {144, 13, 0}},
    };
    for (const auto& end : ends) {
        EXPECT_EQ(Bytes(MapColour(end.Map, 0)), end.First);
        EXPECT_EQ(Bytes(MapColour(end.Map, 1)), end.Last);
        // Beyond the ends, the ends.
        EXPECT_EQ(Bytes(MapColour(end.Map, -3)), end.First);
        // Places outside 0 to 1 are held to the nearer end rather than wrapped or extrapolated.
        EXPECT_EQ(Bytes(MapColour(end.Map, 7.5)), end.Last);
    }
    // Between its points, within a shade of the published table (#21918C at its middle).
    const std::array<int, 3> middle = Bytes(MapColour(TColourMap::Viridis, 0.5)), published{0x21, 0x91, 0x8C};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(middle[c], published[c], 2);
}

TEST(ColourMapTest, ThePerceptualMapsAndGrayRiseInLuminanceAllTheWay) {
    // Turbo is left out because it is dark at both ends and bright between, so its luminance also
    // falls.
    for (const TColourMap map : {TColourMap::Viridis, TColourMap::Inferno, TColourMap::Gray}) {
        // Starts below any luminance, so that black, at 0, passes the first comparison.
        double last = -1;
        for (int i = 0; i <= 1000; ++i) {
            const double luminance = Luminance(MapColour(map, i / 1000.0));
            // Strictly greater: a map rounded to 256 shades would repeat itself among these 1001
            // samples and fail.
            EXPECT_GT(luminance, last) << "map " << static_cast<int>(map) << " at " << i / 1000.0;
            last = luminance;
        }
    }
}

TEST(ColourMapTest, NoValueHasAColourOfItsOwnFarFromEveryMapsColours) {
    // Taken from one map and compared with the others below, so the colour for no value has to be
    // the same in all of them.
    const std::array<float, 3> none = MapColour(TColourMap::Viridis, NaN);
    for (const TColourMap map : Maps) {
        EXPECT_EQ(MapColour(map, NaN), none);
        for (int i = 0; i <= 256; ++i) {
            const std::array<float, 3> colour = MapColour(map, i / 256.0);
            // The distance is across red, green and blue, each from 0 to 1; the 0.2 asked for
            // equals 51 of 255 shades in a single channel.
            const double distance = std::hypot(colour[0] - none[0], colour[1] - none[1], colour[2] - none[2]);
            EXPECT_GT(distance, 0.2) << "map " << static_cast<int>(map) << " at " << i / 256.0;
        }
    }
}

TEST(ColourMapTest, NamesAsTheOptionTakesThem) {
    EXPECT_EQ(ParseColourMap("viridis"), TColourMap::Viridis);
    EXPECT_EQ(ParseColourMap("inferno"), TColourMap::Inferno);
    EXPECT_EQ(ParseColourMap("turbo"), TColourMap::Turbo);
    EXPECT_EQ(ParseColourMap("gray"), TColourMap::Gray);
    EXPECT_EQ(ParseColourMap("grey"), TColourMap::Gray);
    // Names are matched exactly: a capital or a trailing space is enough to refuse one.
    for (const char* wrong : {"", "Viridis", "jet", "viridis "}) EXPECT_FALSE(ParseColourMap(wrong)) << wrong;
}

TEST(ScalarRangeTest, TheRangeOfTheFiniteValuesAndAValuesPlaceInIt) {
    TScalarRange range;
    // The values that are not finite come first, so a range that took its first value unchecked as
    // both ends would be caught.
    for (const double v : {double{NaN}, double{Infinity}, -double{Infinity}, 5.0, -1.0, 2.0}) range.Add(v);
    EXPECT_FALSE(range.Empty);
    EXPECT_EQ(range.Low, -1);
    EXPECT_EQ(range.High, 5);
    const struct {
        double Low, High, Value, Place;  // NaN: no place
    } cases[] = {
        {2, 6, 2, 0},          {2, 6, 6, 1},   {2, 6, 3, 0.25},   {2, 6, NaN, NaN},
        {2, 6, Infinity, NaN}, {3, 3, 3, 0.5}, {-7, -7, -7, 0.5}, {0, 1e-30, 1e-30, 1},
    };
    // The place is the distance from the low end over the width: 3 in 2..6 is at 1/4. A range of
    // one value has no width to divide by and gives the middle, 0.5, but one as narrow as 1e-30 is
    // still divided.
    for (const auto& c : cases) {
        TScalarRange r;
        r.Add(c.Low);
        r.Add(c.High);
        const double place = RangePosition(c.Value, r);
        if (std::isnan(c.Place))
            EXPECT_TRUE(std::isnan(place)) << c.Value;
        else
            EXPECT_DOUBLE_EQ(place, c.Place) << c.Low << ".." << c.High << ": " << c.Value;
    }
    // An empty range has no ends to measure from, so even a finite value has no place in it.
    EXPECT_TRUE(std::isnan(RangePosition(1, TScalarRange{})));
    TScalarRange constant;
    constant.Add(4);
    // A constant value takes the middle of the map: 0.5 of gray is 127.5, rounded up to 128, and
    // opaque.
    EXPECT_EQ(ScalarColour(TColourMap::Gray, 4, constant), (std::array<std::uint8_t, 4>{128, 128, 128, 255}));
}

TEST(ScalarSourceTest, CoordinatesAreOfTheFilesFrameAndHeightAlongTheUpAxis) {
    using TKind = TScalarSource::TKind;
    EXPECT_EQ(ParseScalarSource("x").Kind, TKind::X);
    EXPECT_EQ(ParseScalarSource("height").Kind, TKind::Height);
    EXPECT_EQ(ParseScalarSource("intensity").Kind, TKind::Property);
    EXPECT_EQ(ParseScalarSource("intensity").Property, "intensity");
    // Source names are matched by case, so a capital X falls through to the properties.
    EXPECT_EQ(ParseScalarSource("X").Kind, TKind::Property);  // a property may be named so
    const float unit[3] = {0.2f, -0.4f, 1};
    // Centre, radius and up axis. A file coordinate is centre + unit * radius: x is 10 + 0.2 * 5 =
    // 11, y is 20 - 0.4 * 5 = 18 and z is 30 + 1 * 5 = 35.
    TFileFrame frame{{10, 20, 30}, 5, {0, 1, 0}};
    EXPECT_NEAR(CoordinateValue(TKind::X, unit, frame), 11, 1e-6);
    EXPECT_NEAR(CoordinateValue(TKind::Y, unit, frame), 18, 1e-6);
    EXPECT_NEAR(CoordinateValue(TKind::Z, unit, frame), 35, 1e-6);
    EXPECT_NEAR(CoordinateValue(TKind::Height, unit, frame), 18, 1e-6);
    frame.Up = {0, 0, 1};  // +Z up
    EXPECT_NEAR(CoordinateValue(TKind::Height, unit, frame), 35, 1e-6);
    frame.Up = {-1, 0, 0};  // -X up
    // Height is the file's coordinate along the up axis, measured from the file's origin and not
    // from the model's centre: with -X up, the x of 11 becomes -11.
    EXPECT_NEAR(CoordinateValue(TKind::Height, unit, frame), -11, 1e-6);
}

TEST(ScalarLegendTest, NumbersInAsFewDigitsAsTellTheEndsApart) {
    const struct {
        double Value, Low, High;
        const char* Text;
    } cases[] = {
        {0.5, 0.5, 2, "0.5"},
        {2, 0.5, 2, "2"},
        {1000.001, 1000.001, 1000.002, "1000.001"},
        {1000.002, 1000.001, 1000.002, "1000.002"},
        {123456, 123456, 234567, "1.235e+05"},
        {-0.0012345, -0.0012345, 3, "-0.001234"},
        {0, 0, 1, "0"},
        {42, 42, 42, "42"},
    };
    for (const auto& c : cases) EXPECT_EQ(LegendNumber(c.Value, c.Low, c.High), c.Text) << c.Value;
}

TEST(ScalarLegendTest, TheGreatestAboveTheLeastLeftOfABarInsideTheRightSide) {
    TScalarRange range;
    range.Add(-2.5);
    range.Add(17);
    // The layout has to hold at twice the dots per inch too, in a window of the same size, where
    // the text is twice as high.
    for (const float scale : {1.0f, 2.0f}) {
        const int width = 800, height = 600;
        const TLegendLayout legend = LayoutLegend("intensity", range, width, height, scale, 16 * scale);
        // Stops the test here if a label is missing, since the checks below index all three.
        ASSERT_EQ(legend.Labels.size(), 3u);
        EXPECT_EQ(legend.Labels[0].Text, "intensity");
        EXPECT_EQ(legend.Labels[1].Text, "17");
        EXPECT_EQ(legend.Labels[2].Text, "-2.5");
        EXPECT_GT(legend.Left, width / 2);
        EXPECT_LT(legend.Left + legend.Width, width);
        EXPECT_GT(legend.Height, height / 4);
        // Leaves a line's height above the bar, where the name goes.
        EXPECT_GT(legend.Top - 16 * scale, 0);
        EXPECT_LT(legend.Top + legend.Height, height);
        // The greatest at the bar's top, the least at its foot, both left of it; the name above it.
        EXPECT_EQ(legend.Labels[1].Y, legend.Top);
        // Anchored by its top at the bar's top, as the least is by its bottom at the foot, so
        // neither text reaches past the bar's ends. Both are anchored on the right and grow away
        // from the bar.
        EXPECT_EQ(legend.Labels[1].Anchor, TOverlayText::TAnchor::TopRight);
        EXPECT_EQ(legend.Labels[2].Y, legend.Top + legend.Height);
        EXPECT_EQ(legend.Labels[2].Anchor, TOverlayText::TAnchor::BottomRight);
        EXPECT_LT(legend.Labels[1].X, legend.Left);
        EXPECT_LT(legend.Labels[0].Y, legend.Top);
        EXPECT_EQ(legend.Labels[0].Anchor, TOverlayText::TAnchor::BottomRight);
    }
    // Nothing coloured by values: no legend.
    EXPECT_TRUE(LayoutLegend("", TScalarRange{}, 800, 600, 1, 16).Labels.empty());
}

// A part of points in a row along the unit sphere's x, the values of a property along it, named as
// textured by the model's first image, and a light copy of it of its two ends.
TModel RowOfPoints(std::vector<float> values) {
    TModelPart row;
    row.Primitive = TPrimitive::Points;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Spreads the points evenly from -1 to 1: five values give -1, -0.5, 0, 0.5 and 1. At
        // least two values are needed, since the divisor is one less than their count.
        const float x = -1 + 2.0f * static_cast<float>(i) / static_cast<float>(values.size() - 1);
        row.Positions.insert(row.Positions.end(), {x, 0, 0});
    }
    // Moved only after the loop, which still needs the count of values.
    row.Scalars = std::move(values);
    // The model has no images at all; the index is there so that a test can see recolouring reset
    // it to -1.
    row.Material.Texturing.Image = 0;  // as if textured
    TModelPart light;
    light.Primitive = TPrimitive::Points;
    light.Positions = {-1, 0, 0, 1, 0, 0};
    // The index of the part this one stands in for. It is given no scalars, so it can be coloured
    // by coordinates but not by a property.
    light.LightFor = 0;
    std::vector<TModelPart> parts;
    // The parts are moved in one by one, because a braced list would copy them.
    parts.push_back(std::move(row));
    parts.push_back(std::move(light));
    TModel model;
    model.Storage = std::make_shared<TInMemoryModel>(std::move(parts), std::vector<TImage>{});
    // The same centre and radius as the tests pass in the file's frame: the row runs from 90 to
    // 110 along x.
    model.Centre = {100, 0, 0};
    model.Radius = 10;
    return model;
}

// Reads four bytes a vertex, the last being opacity. The part must have colours: a part without
// them has a null pointer here, which is not checked.
std::array<int, 3> VertexColour(const TModel& model, std::size_t part, std::size_t v) {
    const std::uint8_t* c = &model.Storage->Parts().at(part).Colours[4 * v];
    EXPECT_EQ(c[3], 255);
    return {c[0], c[1], c[2]};
}

TEST(RecolouredModelTest, CoordinatesInTheFilesUnitsFromTheMapsFirstColourToItsLast) {
    TModel model = RowOfPoints({0, 0, 0, 0, 0});
    // The centre of 100 and radius of 10 turn the ends at -1 and 1 into 90 and 110; the third of
    // the five points, at 100, falls on the map's middle.
    const TScalarRange range = ColourByValues(model, ParseScalarSource("x"), TColourMap::Viridis, {{100, 0, 0}, 10});
    EXPECT_DOUBLE_EQ(range.Low, 90);
    EXPECT_DOUBLE_EQ(range.High, 110);
    EXPECT_EQ(VertexColour(model, 0, 0), Bytes(MapColour(TColourMap::Viridis, 0)));
    EXPECT_EQ(VertexColour(model, 0, 2), Bytes(MapColour(TColourMap::Viridis, 0.5)));
    EXPECT_EQ(VertexColour(model, 0, 4), Bytes(MapColour(TColourMap::Viridis, 1)));
    EXPECT_EQ(model.Storage->Parts()[0].Texturing.Image, -1) << "its image would tint the values";
    // The light copy in the same range.
    EXPECT_EQ(VertexColour(model, 1, 0), Bytes(MapColour(TColourMap::Viridis, 0)));
    // The light copy has two vertices, which are the row's ends, so its second has the last colour
    // although the row's second has not.
    EXPECT_EQ(VertexColour(model, 1, 1), Bytes(MapColour(TColourMap::Viridis, 1)));
    // Given back as the renderer takes it.
    model.Storage->Release(0);
    // Once a part is released its arrays are gone from the view, so colours have to be read before
    // that.
    EXPECT_EQ(model.Storage->Parts()[0].Colours, nullptr);
}

TEST(RecolouredModelTest, APropertysValuesOverTheirFiniteRangeTheRestOfNoValue) {
    // The finite values span 3 to 7, which puts the 5 at (5 - 3) / 4 = 0.5. Were the infinity
    // counted, no finite width would be left to place the others in.
    TModel model = RowOfPoints({3, NaN, 7, Infinity, 5});
    const TScalarRange range =
        ColourByValues(model, ParseScalarSource("quality"), TColourMap::Inferno, {{100, 0, 0}, 10});
    EXPECT_EQ(range.Low, 3);
    EXPECT_EQ(range.High, 7);
    const std::array<int, 3> none = Bytes(MapColour(TColourMap::Inferno, NaN));
    EXPECT_EQ(VertexColour(model, 0, 0), Bytes(MapColour(TColourMap::Inferno, 0)));
    // A vertex without a finite value keeps its place in the part and gets the colour for no
    // value; it is not dropped.
    EXPECT_EQ(VertexColour(model, 0, 1), none);
    EXPECT_EQ(VertexColour(model, 0, 2), Bytes(MapColour(TColourMap::Inferno, 1)));
    EXPECT_EQ(VertexColour(model, 0, 3), none);
    EXPECT_EQ(VertexColour(model, 0, 4), Bytes(MapColour(TColourMap::Inferno, 0.5)));
    // The light copy carries no values: its colours are its own.
    EXPECT_EQ(model.Storage->Parts()[1].Colours, nullptr);

    // No finite value at all: the model as it was.
    TModel none_ = RowOfPoints({NaN, NaN});
    const std::shared_ptr<TModelStorage> before = none_.Storage;
    EXPECT_TRUE(ColourByValues(none_, ParseScalarSource("quality"), TColourMap::Viridis, {}).Empty);
    // The very same storage object, not an equal copy: with an empty range nothing is replaced.
    EXPECT_EQ(none_.Storage, before);
}

// Triangles look their values up in the map's image at each pixel: a face between two values shows
// the map between them, not a blend of its corners' colours. One of no value among them takes the
// vertices' colours instead.
TEST(RecolouredModelTest, TrianglesTakeTheirPlacesInTheMapsImage) {
    const auto triangles = [](std::vector<float> values) {
        TModelPart part;
        part.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        part.Indices = {0, 1, 2};
        part.Scalars = std::move(values);
        // Deliberately not white, so that the check for white below shows that the material's
        // colour was replaced.
        part.Material.Colour = {0.2f, 0.3f, 0.4f, 1};
        std::vector<TModelPart> parts;
        parts.push_back(std::move(part));
        TModel model;
        // One image of the model's own, so that the map's is added after it, at index 1, and
        // existing indices stay valid.
        model.Storage = std::make_shared<TInMemoryModel>(std::move(parts), std::vector<TImage>{TImage{}});
        return model;
    };
    TModel model = triangles({10, 20, 15});
    ColourByValues(model, ParseScalarSource("quality"), TColourMap::Turbo, {});
    const TPartView& part = model.Storage->Parts()[0];
    // The count is settled first, because the next line takes the second image.
    ASSERT_EQ(model.Storage->Images().size(), 2u);  // the model's own, then the map's
    const TImageView& image = model.Storage->Images()[1];
    EXPECT_EQ(part.Texturing.Image, 1);
    EXPECT_EQ(part.Colours, nullptr);
    EXPECT_EQ(part.Colour, (std::array<float, 4>{1, 1, 1, 1}));  // the lit colour the map's alone
    ASSERT_NE(part.TexCoords, nullptr);
    // The corners' places at the middles of the map's first texel, its last and its middle.
    const auto texel = [&](std::size_t v) {
        // The column is the coordinate times the width, cut to a whole number, at three bytes a
        // pixel in the first row. A coordinate of exactly 1 would point one past the row, which
        // places at texel middles avoid.
        const int at = static_cast<int>(part.TexCoords[2 * v] * image.Width);
        return std::array<int, 3>{image.Pixels[3 * at], image.Pixels[3 * at + 1], image.Pixels[3 * at + 2]};
    };
    EXPECT_EQ(texel(0), Bytes(MapColour(TColourMap::Turbo, 0)));
    EXPECT_EQ(texel(1), Bytes(MapColour(TColourMap::Turbo, 1)));
    EXPECT_NEAR(part.TexCoords[2 * 2], 0.5, 0.5 / image.Width);
    EXPECT_NEAR(part.TexCoords[0] * image.Width, 0.5, 1e-4);
    // A place p lies at (0.5 + p * (width - 1)) / width. The half texel kept at both ends means
    // that linear filtering there gives the end colour itself, whatever the wrapping.
    EXPECT_NEAR(part.TexCoords[2] * image.Width, image.Width - 0.5, 1e-3);

    // One corner without a value is enough to change the whole part's method, as a place that is
    // NaN can't be interpolated across the face. The references above look into the storage
    // replaced here, so the checks below fetch the parts anew.
    model = triangles({10, NaN, 15});
    ColourByValues(model, ParseScalarSource("quality"), TColourMap::Turbo, {});
    EXPECT_EQ(model.Storage->Parts()[0].TexCoords, nullptr);
    EXPECT_EQ(model.Storage->Parts()[0].Texturing.Image, -1);
    EXPECT_EQ(VertexColour(model, 0, 1), Bytes(MapColour(TColourMap::Turbo, NaN)));
}

TEST(RecolouredModelTest, APointCloudWithoutColoursIsColouredByDefault) {
    const auto model = [](std::vector<std::pair<TPrimitive, bool>> parts) {
        std::vector<TModelPart> made;
        for (const auto& [primitive, coloured] : parts) {
            TModelPart part;
            part.Primitive = primitive;
            part.Positions = {0, 0, 0, 1, 1, 1, 0, 1, 0};
            // Six indices suit both kinds used here: two triangles or three lines. Points are
            // drawn from their positions and get none.
            if (primitive != TPrimitive::Points) part.Indices = {0, 1, 2, 0, 1, 2};
            // Three vertices of four channels each.
            if (coloured) part.Colours.assign(12, 200);
            made.push_back(std::move(part));
        }
        TModel m;
        m.Storage = std::make_shared<TInMemoryModel>(std::move(made), std::vector<TImage>{});
        return m;
    };
    const struct {
        std::vector<std::pair<TPrimitive, bool>> Parts;
        bool ByDefault;
    } cases[] = {
        {{{TPrimitive::Points, false}}, true},     {{{TPrimitive::Points, false}, {TPrimitive::Points, false}}, true},
        {{{TPrimitive::Points, true}}, false},     {{{TPrimitive::Points, false}, {TPrimitive::Points, true}}, false},
        {{{TPrimitive::Triangles, false}}, false}, {{{TPrimitive::Points, false}, {TPrimitive::Lines, false}}, false},
    };
    // A single part that has colours, or that is not points, is enough to turn the default off for
    // the whole model.
    for (const auto& c : cases) EXPECT_EQ(ColouredByDefault(model(c.Parts)), c.ByDefault) << c.Parts.size();
    // A model with nothing put into it has no cloud to colour, and asking must still be possible.
    EXPECT_FALSE(ColouredByDefault(TModel{}));
}

}  // namespace
