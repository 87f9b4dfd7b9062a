// The model's hand-over between processes: written into a memory file and mapped back, whole, or
// refused where its bytes are short or damaged.
#include "AffineMatrix.h"
#include "LoadError.h"
#include "ModelCopy.h"
#include "ModelTransfer.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The memory file fd holding model alone, from its start: false where it cannot be written.
bool Rewrite(int fd, const TModelCopy& model) {
    // Truncating leaves the file's offset where it was, so the seek must follow before the write.
    // Without it a second model would start at the old offset, behind a run of zero bytes.
    return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0 && WriteModel(fd, model);
}

// Fills a model with a different value in almost every field, so that a field dropped or swapped
// in the hand-over shows up. It then damages the same file three times, each damage alone, and
// expects TLoadError and no half-read model.
TEST(ModelTransferTest, AModelComesBackWholeAndADamagedOneIsRefused) {
    TModelCopy model;
    // The totals agree with the parts below: three vertices of the triangle and one of the point
    // make 4, and the one triangle in the parts with the two flat ones makes 3.
    model.Vertices = 4;
    model.Triangles = 3;  // two of them without area, left out of the parts
    model.FlatTriangles = 2;
    model.Points = 1;
    model.Centre = {1, 2, 3};
    model.Radius = 4.5;
    model.BoxLow = {-1, -0.5f, 0};
    model.BoxHigh = {1, 0.5f, 0.25f};
    model.SkippedVertices = 2;
    TModelPart triangles;
    triangles.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    triangles.Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    triangles.Indices = {0, 1, 2};
    triangles.Material.Colour = {0.5f, 0.25f, 1, 1};
    triangles.Material.TexturePath = "textures/wood.png";
    triangles.TexCoords = {0, 0, 1, 0, 0, 1};
    triangles.Surface = TSurface::ClosedInward;
    TModelPart points;
    points.Primitive = TPrimitive::Points;
    points.Positions = {0.5f, 0.5f, 0.5f};
    points.Colours = {1, 2, 3, 255};
    // One scalar a vertex, and there is one vertex. Like the other fractions here, -7.25 is exact
    // in a float, so the comparisons can ask for equality and need no tolerance.
    points.Scalars = {-7.25f};
    points.Indices = {0};
    model.Parts = {triangles, points};

    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    // The offset after writing is taken as the file's length, which holds because the model was
    // written from the start of an empty file. The cut below needs this number.
    const off_t size = lseek(fd, 0, SEEK_CUR);
    lseek(fd, 0, SEEK_SET);
    const TModelCopy back = ReadModel(fd);
    EXPECT_EQ(back.Vertices, 4u);
    EXPECT_EQ(back.Triangles, 3u);
    EXPECT_EQ(back.FlatTriangles, 2u);
    EXPECT_EQ(back.Points, 1u);
    EXPECT_EQ(back.SkippedVertices, 2u);
    EXPECT_EQ(back.Centre, model.Centre);
    EXPECT_EQ(back.Radius, 4.5);
    EXPECT_EQ(back.BoxLow, model.BoxLow);
    EXPECT_EQ(back.BoxHigh, model.BoxHigh);
    ASSERT_EQ(back.Parts.size(), 2u);
    EXPECT_EQ(back.Parts[0].Positions, triangles.Positions);
    EXPECT_EQ(back.Parts[0].Normals, triangles.Normals);
    EXPECT_EQ(back.Parts[0].Indices, triangles.Indices);
    EXPECT_EQ(back.Parts[0].Material.Colour, triangles.Material.Colour);
    EXPECT_EQ(back.Parts[0].Material.TexturePath, "textures/wood.png");
    EXPECT_EQ(back.Parts[0].TexCoords, triangles.TexCoords);
    EXPECT_EQ(back.Parts[0].Surface, TSurface::ClosedInward);
    EXPECT_EQ(back.Parts[1].Primitive, TPrimitive::Points);
    EXPECT_EQ(back.Parts[1].Colours, points.Colours);
    EXPECT_EQ(back.Parts[1].Scalars, points.Scalars);
    EXPECT_TRUE(back.Parts[0].Scalars.empty());

    // Cut short, or with an index beyond its part's vertices.
    ASSERT_EQ(ftruncate(fd, size - 1), 0);
    // Only the last byte is gone, the smallest cut there can be, so a reader that checked only the
    // beginning of the file would not notice it.
    lseek(fd, 0, SEEK_SET);
    EXPECT_THROW(ReadModel(fd), TLoadError);
    // Nine position values make three vertices, numbered 0 to 2, so 3 is the first index out of
    // range.
    model.Parts[0].Indices = {0, 1, 3};
    ASSERT_TRUE(Rewrite(fd, model));
    lseek(fd, 0, SEEK_SET);
    EXPECT_THROW(ReadModel(fd), TLoadError);
    // Values of a count other than the vertices'.
    model.Parts[0].Indices = {0, 1, 2};
    // Two scalars for three vertices. The indices were put right first, as otherwise the bad index
    // would still cause the refusal and this check would prove nothing.
    model.Parts[0].Scalars = {1, 2};
    ASSERT_TRUE(Rewrite(fd, model));
    lseek(fd, 0, SEEK_SET);
    EXPECT_THROW(ReadModel(fd), TLoadError);
    close(fd);
}

// The undamaged model is read back first. That shows the reader accepts it, so each refusal in the
// loop below comes from the one value changed there.
TEST(ModelTransferTest, ShadingAndTangentsComeBackAndDamagedOnesAreRefused) {
    TModelCopy model;
    TModelPart part;
    part.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    part.Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    part.TexCoords = {0, 0, 1, 0, 0, 1};
    // Four values a vertex: a direction and the bitangent's sign, here 1, -1 and 1. The last
    // direction is not of unit length, and it must come back as written, not normalised.
    part.Tangents = {1, 0, 0, 1, 1, 0, 0, -1, 0.5f, 0.5f, 0, 1};
    part.Indices = {0, 1, 2};
    // A reference into the local part, so it has to be filled before the part is copied into the
    // model. Later it serves as the expected value.
    TSurfaceShading& shading = part.Material.Shading;
    shading.Metallic = 0.75f;
    shading.Roughness = 0.125f;
    shading.Emissive = {4, 2, 0.5f};  // a strength beyond 1 multiplied in
    shading.NormalScale = -0.5f;      // a normal image's green flipped
    shading.OcclusionStrength = 0.25f;
    shading.DoubleSided = false;
    // Each entry is an index into the model's images, with -1 for no map. With two images, 0 and 1
    // are the valid ones, and two maps may share an image.
    shading.Maps = {1, 0, -1, 1};
    model.Parts = {part};
    model.Images = {TImage{1, 1, 3, false, {1, 2, 3}}, TImage{1, 1, 4, false, {4, 5, 6, 7}}};

    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    lseek(fd, 0, SEEK_SET);
    const TModelCopy back = ReadModel(fd);
    ASSERT_EQ(back.Parts.size(), 1u);
    const TSurfaceShading& read = back.Parts[0].Material.Shading;
    EXPECT_EQ(read.Metallic, 0.75f);
    EXPECT_EQ(read.Roughness, 0.125f);
    EXPECT_EQ(read.Emissive, shading.Emissive);
    EXPECT_EQ(read.NormalScale, -0.5f);
    EXPECT_EQ(read.OcclusionStrength, 0.25f);
    EXPECT_FALSE(read.DoubleSided);
    EXPECT_EQ(read.Maps, shading.Maps);
    EXPECT_EQ(back.Parts[0].Tangents, part.Tangents);
    EXPECT_EQ(back.Parts[0].TexCoords, part.TexCoords);

    // Each damage alone is refused.
    struct Damage {
        const char* What;
        // A plain function pointer is enough, as these lambdas capture nothing. Each gets the
        // model's one part and changes it in place.
        void (*Do)(TModelPart&);
    };
    // clang-format off
    const Damage damages[] = {
        {"a map of an image the model has not", [](TModelPart& p) { p.Material.Shading.Maps[2] = 2; }},
        {"a map below -1", [](TModelPart& p) { p.Material.Shading.Maps[0] = -2; }},
        {"a roughness that is not a number", [](TModelPart& p) { p.Material.Shading.Roughness = std::nanf(""); }},
        {"a metalness beyond 1", [](TModelPart& p) { p.Material.Shading.Metallic = 1.5f; }},
        {"an emitted colour below 0", [](TModelPart& p) { p.Material.Shading.Emissive[1] = -1; }},
        {"an endless emitted colour", [](TModelPart& p) { p.Material.Shading.Emissive[0] = INFINITY; }},
        {"an endless normal scale", [](TModelPart& p) { p.Material.Shading.NormalScale = INFINITY; }},
        {"tangents of three values a vertex", [](TModelPart& p) { p.Tangents.resize(9); }},
        {"tangents of one vertex too few", [](TModelPart& p) { p.Tangents.resize(8); }},
    };
    // clang-format on
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.What);
        // A fresh copy for every case keeps the damages from adding up, so one that went unnoticed
        // cannot hide behind an earlier one.
        TModelCopy damaged = model;
        // Three vertices need 12 tangent values. Resized to 9 they would be three a vertex, and
        // resized to 8 they would be whole tangents, but for two vertices only.
        damage.Do(damaged.Parts[0]);
        ASSERT_TRUE(Rewrite(fd, damaged));
        lseek(fd, 0, SEEK_SET);
        EXPECT_THROW(ReadModel(fd), TLoadError);
    }
    close(fd);
}

// Covers parts that leave out what others have: points without indices, a texture kept as the
// bytes of its file, and a part that stands in for another.
TEST(ModelTransferTest, PointsInTurnAnEmbeddedImageAndALightPartComeBack) {
    TModelCopy model;
    TModelPart points;
    points.Primitive = TPrimitive::Points;
    points.Positions = {0.25f, 0, 0, 0, 0.5f, 0};  // no indices: the vertices in turn
    // These seven bytes are no complete PNG file, so getting them back unchanged also shows that
    // the hand-over does not decode them.
    points.Material.EmbeddedTexture = {0x89, 'P', 'N', 'G', 1, 2, 3};
    TModelPart light;
    light.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    light.Indices = {0, 1, 2};
    // The index of the part it stands in for, here the points at 0. Parts that stand in for none
    // have a negative value.
    light.LightFor = 0;
    model.Parts = {points, light};
    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    // No seek back to the start here, unlike in the tests above: reading must not depend on where
    // the writer left the offset.
    const TModelCopy back = ReadModel(fd);
    ASSERT_EQ(back.Parts.size(), 2u);
    EXPECT_EQ(back.Parts[0].Positions, points.Positions);
    EXPECT_TRUE(back.Parts[0].Indices.empty());
    EXPECT_EQ(back.Parts[0].PrimitiveCount(), 2u);
    EXPECT_EQ(back.Parts[0].Material.EmbeddedTexture, points.Material.EmbeddedTexture);
    EXPECT_EQ(back.Parts[1].LightFor, 0);
    // A light part must stand in for a part before it.
    model.Parts = {light, points};
    // Part 1 exists, so the index itself is within range. Only the order is wrong, as the light
    // part now comes before the one it names.
    model.Parts[0].LightFor = 1;
    ASSERT_TRUE(Rewrite(fd, model));
    EXPECT_THROW(ReadModel(fd), TLoadError);
    close(fd);
}

TEST(ModelTransferTest, ImagesTheirTexturingAndTheWarningsComeBack) {
    TModelCopy model;
    TModelPart part;
    part.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    part.TexCoords = {0, 0, 1, 0, 0, 1};
    part.Indices = {0, 1, 2};
    // In order: the image's index, the wrapping along U and V, pixelated, the alpha mode and its
    // cutoff. Image 1 is the second of the two below.
    part.Material.Texturing = {1, TWrap::Mirror, TWrap::Clamp, true, TAlphaMode::Mask, 0.25f};
    model.Parts = {part};
    // The pixels must number width x height x channels: 1 x 1 x 3 = 3 bytes, and 2 x 1 x 4 = 8.
    // The second image's last alpha is 0, in keeping with its translucent flag.
    model.Images = {{1, 1, 3, false, {1, 2, 3}}, {2, 1, 4, true, {1, 2, 3, 4, 5, 6, 7, 0}}};
    model.Warnings = {"image a.png does not exist; drawn without it", "image b.png is cut short; drawn without it"};
    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    const TModelCopy back = ReadModel(fd);
    ASSERT_EQ(back.Parts.size(), 1u);
    const TTexturing& t = back.Parts[0].Material.Texturing;
    EXPECT_EQ(t.Image, 1);
    EXPECT_EQ(t.WrapU, TWrap::Mirror);
    EXPECT_EQ(t.WrapV, TWrap::Clamp);
    EXPECT_TRUE(t.Pixelated);
    EXPECT_EQ(t.Alpha, TAlphaMode::Mask);
    EXPECT_EQ(t.AlphaCutoff, 0.25f);
    ASSERT_EQ(back.Images.size(), 2u);
    EXPECT_EQ(back.Images[1].Width, 2u);
    EXPECT_EQ(back.Images[1].Channels, 4u);
    EXPECT_TRUE(back.Images[1].Translucent);
    EXPECT_EQ(back.Images[1].Pixels, model.Images[1].Pixels);
    EXPECT_EQ(back.Warnings, model.Warnings);
    // A part's image must be one of the model's; an image's pixels must fill it.
    for (const auto& damage :
         {std::function<void(TModelCopy&)>([](TModelCopy& m) { m.Parts[0].Material.Texturing.Image = 2; }),
          std::function<void(TModelCopy&)>([](TModelCopy& m) { m.Images[0].Height = 2; })}) {
        // With two images, index 2 is one too many. A height of 2 makes the first image need 1 x 2
        // x 3 = 6 bytes where it has 3.
        TModelCopy damaged = model;
        damage(damaged);
        ASSERT_TRUE(Rewrite(fd, damaged));
        EXPECT_THROW(ReadModel(fd), TLoadError);
    }
    close(fd);
}

TEST(ModelTransferTest, AnAnimatedModelComesBackWithItsNodesClipsAndMotions) {
    TModelCopy model;
    auto animation = std::make_shared<TModelAnimation>();
    // A node names its parent by index, -1 for a root, and a parent must stand before its
    // children. Node 0 is the root and node 1 its child.
    animation->Nodes = {{-1, IdentityAffine}, {0, FromParts({1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1})}};
    TClip clip;
    clip.Name = "Walk";
    clip.Duration = 2.5;
    // One channel, for node 1: two translation keys, at 0 and at the clip's end of 2.5, then one
    // rotation key and one scale key. Each of the three lists needs a key, even where nothing
    // changes.
    clip.Channels = {{1, {{0, {1, 0, 0}}, {2.5, {3, 0, 0}}}, {{0, {1, 0, 0, 0}}}, {{0, {1, 1, 1}}}}};
    // The second clip is left empty, to show that a clip without a name or channels is valid and
    // keeps its place.
    animation->Clips = {clip, TClip{}};
    model.Animation = animation;
    TModelPart rigid;  // a strip of two triangles that node 1 moves
    rigid.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    rigid.Indices = {0, 1, 2, 1, 3, 2};
    rigid.Motion.Joints = {{1, FromParts({-1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1})}};
    TModelPart skin = rigid;  // the same, skinned to both nodes
    skin.Motion.Joints = {{0, IdentityAffine}, {1, IdentityAffine}};
    // Four joints a vertex, with four weights to match. The numbers index the part's own joints,
    // not the model's nodes. Vertex 1 is shared half and half by joints 0 and 1, and vertex 3
    // follows joint 1 alone.
    skin.Motion.JointIndices = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    skin.Motion.Weights = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    TModelPart still = rigid;
    still.Motion = {};
    TModelPart light = still;
    light.LightFor = 0;
    // The damages below reach these parts by index, so the order matters: 0 is rigid, 1 skinned, 2
    // still, and 3 the light part of 0.
    model.Parts = {rigid, skin, still, light};

    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    const TModelCopy back = ReadModel(fd);
    ASSERT_TRUE(back.Animation);
    ASSERT_EQ(back.Animation->Nodes.size(), 2u);
    EXPECT_EQ(back.Animation->Nodes[1].Parent, 0);
    EXPECT_EQ(back.Animation->Nodes[1].Rest, animation->Nodes[1].Rest);
    ASSERT_EQ(back.Animation->Clips.size(), 2u);
    EXPECT_EQ(back.Animation->Clips[0].Name, "Walk");
    EXPECT_EQ(back.Animation->Clips[0].Duration, 2.5);
    ASSERT_EQ(back.Animation->Clips[0].Channels.size(), 1u);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its arguments.
    EXPECT_EQ(back.Animation->Clips[0].Channels[0].Translations[1].Value, (TVector3{3, 0, 0}));
    EXPECT_TRUE(back.Animation->Clips[1].Channels.empty());
    ASSERT_EQ(back.Parts.size(), 4u);
    EXPECT_EQ(back.Parts[0].Motion.Joints[0].Bind, rigid.Motion.Joints[0].Bind);
    // A single joint without weights moves the part as a whole, which does not count as skinning.
    EXPECT_FALSE(back.Parts[0].Motion.Skinned());
    EXPECT_EQ(back.Parts[1].Motion.JointIndices, skin.Motion.JointIndices);
    EXPECT_EQ(back.Parts[1].Motion.Weights, skin.Motion.Weights);
    EXPECT_FALSE(back.Parts[2].Motion.Moves());
    // A model without animations has none.
    model.Animation.reset();
    // The joints name nodes of the animation just removed, so they have to go with it for the
    // model to stay valid.
    for (TModelPart& part : model.Parts) part.Motion = {};
    ASSERT_TRUE(Rewrite(fd, model));
    EXPECT_FALSE(ReadModel(fd).Animation);

    const double nan = std::nan("");
    const struct {
        const char* Case;
        // A std::function and not a plain pointer, since the cases that use nan capture it. The
        // animation is passed on its own because the model's pointer to it is shared.
        std::function<void(TModelCopy&, TModelAnimation&)> Damage;
    } cases[] = {
        {"a parent after its child", [](TModelCopy&, TModelAnimation& a) { a.Nodes[0].Parent = 1; }},
        {"a rest that is not finite", [&](TModelCopy&, TModelAnimation& a) { a.Nodes[1].Rest[3] = nan; }},
        {"a channel of no node", [](TModelCopy&, TModelAnimation& a) { a.Clips[0].Channels[0].Node = 2; }},
        {"keys out of order",
         [](TModelCopy&, TModelAnimation& a) { a.Clips[0].Channels[0].Translations[1].Time = -1; }},
        {"a key that is not finite",
         [&](TModelCopy&, TModelAnimation& a) { a.Clips[0].Channels[0].Rotations[0].Value[2] = nan; }},
        {"a channel without scales", [](TModelCopy&, TModelAnimation& a) { a.Clips[0].Channels[0].Scales.clear(); }},
        {"a duration below 0", [](TModelCopy&, TModelAnimation& a) { a.Clips[1].Duration = -1; }},
        {"a joint of no node", [](TModelCopy& m, TModelAnimation&) { m.Parts[0].Motion.Joints[0].Node = 5; }},
        {"two joints without weights", [](TModelCopy& m, TModelAnimation&) { m.Parts[0].Motion.Joints.push_back({}); }},
        {"weights for fewer vertices",
         [](TModelCopy& m, TModelAnimation&) {
             // Both arrays shrink together, so they still agree with each other. Twelve values
             // cover three vertices where the part has four, and that alone is wrong.
             m.Parts[1].Motion.Weights.resize(12);
             m.Parts[1].Motion.JointIndices.resize(12);
         }},
        {"a vertex on a joint the part has not",
         [](TModelCopy& m, TModelAnimation&) { m.Parts[1].Motion.JointIndices[5] = 2; }},
        {"a weight beyond 1", [](TModelCopy& m, TModelAnimation&) { m.Parts[1].Motion.Weights[0] = 2; }},
        {"a light part that moves of its own",
         [](TModelCopy& m, TModelAnimation&) { m.Parts[3].Motion = m.Parts[0].Motion; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TModelCopy damaged = model;
        // The model's own parts lost their motions above, so the moving ones are put back before
        // each damage.
        damaged.Parts = {rigid, skin, still, light};
        // Copying the model copies only the pointer to the animation. The damage therefore goes
        // into a deep copy, or it would alter the original and spoil every later case.
        auto changed = std::make_shared<TModelAnimation>(*animation);
        c.Damage(damaged, *changed);
        damaged.Animation = changed;
        ASSERT_TRUE(Rewrite(fd, damaged));
        EXPECT_THROW(ReadModel(fd), TLoadError);
    }
    // A count of clips beyond the bytes that follow.
    model.Animation = animation;
    model.Parts = {rigid};
    ASSERT_TRUE(Rewrite(fd, model));
    // The count is followed by the first clip's name, "Walk", as an array of 4.
    const off_t size = lseek(fd, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ASSERT_EQ(pread(fd, bytes.data(), bytes.size(), 0), size);
    // The clips' count of 2, then the name's length of 4. Together with the four letters they make
    // a pattern of 20 bytes, whose start is where the count of clips lies.
    const std::uint64_t counts[2] = {2, 4};
    const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(counts), sizeof counts) + "Walk");
    ASSERT_NE(at, std::string::npos);
    // About 1.1 million million clips. The reader must check the count against the bytes left
    // before it reserves memory, as a failed allocation would throw something other than
    // TLoadError.
    const std::uint64_t clips = 1ull << 40;
    ASSERT_EQ(pwrite(fd, &clips, sizeof clips, static_cast<off_t>(at)), static_cast<ssize_t>(sizeof clips));
    EXPECT_THROW(ReadModel(fd), TLoadError);
    close(fd);
}

// Uses the writer directly, handing over one part and one image at a time, so that a large model's
// arrays need not all stay in memory until the end.
TEST(ModelTransferTest, TheWriterTakesEachPartsArraysAndFreesThem) {
    TModelPart part;
    part.Positions.assign(3 << 20, 0.5f);  // 12 MB: pages of their own
    part.Indices = {0, 1, 2};
    TImage image{1, 1, 3, false, {1, 2, 3}};
    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    TModelWriter writer(fd);
    writer.Part(std::move(part));
    writer.Image(std::move(image));
    // The capacity is checked, not the size: a vector that was merely cleared would be empty too,
    // yet still hold its 12 MB.
    EXPECT_EQ(part.Positions.capacity(), 0u);
    EXPECT_EQ(part.Indices.capacity(), 0u);
    EXPECT_EQ(image.Pixels.capacity(), 0u);
    // Finish comes last, and its model is empty: the part read back below can only have come from
    // the earlier call to Part.
    ASSERT_TRUE(writer.Finish(TModel{}));
    const TModelCopy back = ReadModel(fd);
    ASSERT_EQ(back.Parts.size(), 1u);
    EXPECT_EQ(back.Parts[0].Positions, std::vector<float>(3 << 20, 0.5f));
    close(fd);
}

}  // namespace
