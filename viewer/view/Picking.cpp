#include "Picking.h"

#include "AnimationPose.h"
#include "Skinning.h"

#include <GL/gl.h>

#include <cstdio>

void TPicking::Take(const TModel& model, const TMeshRenderer* renderer) {
    parts_.clear();
    gathered_ = false;
    marks_.Clear();
    frame_.reset();
    centre_ = model.Centre;
    radius_ = model.Radius;
    marks_ = TPickMarks(FilePrecision(radius_));
    renderer_ = model.Storage && Enabled ? renderer : nullptr;
}

namespace {

// Where the ray crosses the plane of kept, ahead of its origin; none where it runs along it.
std::optional<TVector3> PlaneCrossing(const TRay& ray, const TKeptSide& kept) {
    const double along = kept[0] * ray.Direction[0] + kept[1] * ray.Direction[1] + kept[2] * ray.Direction[2];
    if (along == 0) return std::nullopt;
    const double t = -(kept[0] * ray.Origin[0] + kept[1] * ray.Origin[1] + kept[2] * ray.Origin[2] + kept[3]) / along;
    if (!(t >= 0)) return std::nullopt;
    return PointAlong(ray, t);
}

}  // namespace

void TPicking::Gather() const {
    if (gathered_) return;
    gathered_ = true;
    if (renderer_ == nullptr) return;
    parts_.reserve(renderer_->OwnParts());  // each points into its own arrays: none moves
    for (std::size_t p = 0; p < renderer_->OwnParts(); ++p) {
        const TMeshRenderer::TPartGeometry geometry = renderer_->PartGeometry(p);
        if (geometry.Primitive == TPrimitive::Lines || geometry.Vertices == 0) continue;
        Part& part = parts_.emplace_back();
        part.Primitive = geometry.Primitive;
        part.Vertices = geometry.Vertices;
        part.Motion = geometry.Motion;
        part.Closed = geometry.Closed;
        // A cloud's points are picked by themselves, whatever indices they have.
        const bool indexed = geometry.Primitive == TPrimitive::Triangles && geometry.IndexCount > 0;
        renderer_->ReadBack(p, geometry.Positions ? nullptr : &part.ReadPositions,
                            indexed && !geometry.Indices ? &part.ReadIndices : nullptr);
        part.Positions = geometry.Positions ? geometry.Positions : part.ReadPositions.data();
        if (indexed) {
            part.Indices = geometry.Indices ? geometry.Indices : part.ReadIndices.data();
            part.IndexCount = geometry.IndexCount;
        }
    }
}

void TPicking::SeeFrame(int width, int height) {
    TFrameMatrices frame;
    glGetDoublev(GL_MODELVIEW_MATRIX, frame.Modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, frame.Projection.data());
    frame.Width = width;
    frame.Height = height;
    frame_ = frame;
}

std::optional<TVector3> TPicking::PointAt(int x, int y, const std::vector<TAffine>& pose) const {
    if (!frame_) return std::nullopt;
    // The pixel's middle, counted from the bottom as OpenGL's window coordinates are.
    const double wx = x + 0.5, wy = frame_->Height - y - 0.5;
    const std::optional<TRay> ray = CursorRay(*frame_, wx, wy);
    if (!ray) return std::nullopt;
    const TMatrix4 clip = Times(frame_->Projection, frame_->Modelview);
    std::optional<TVector3> best;
    double bestDepth = 0;
    const auto offer = [&](const TVector3& point) {
        const std::optional<TVector3> at = WindowPoint(*frame_, point);
        if (!at || (*at)[2] < 0 || (*at)[2] > 1) return;  // clipped away by the near or far plane
        if (!best || (*at)[2] < bestDepth) {
            best = point;
            bestDepth = (*at)[2];
        }
    };
    Gather();
    const TKeptSide* kept = Section ? &*Section : nullptr;
    std::vector<TAffine> joints;
    std::vector<float> posed;
    for (const Part& part : parts_) {
        const float* positions = part.Positions;
        const std::size_t vertices = part.Vertices;
        if (part.Motion && part.Motion->Moves() && !pose.empty()) {
            PoseJoints(*part.Motion, pose, joints);
            posed.resize(3 * vertices);
            PoseVertices(*part.Motion, joints, vertices, positions, nullptr, posed.data(), nullptr);
            positions = posed.data();
        }
        if (part.Primitive == TPrimitive::Points) {
            if (const auto hit = NearestPointNear(clip, frame_->Width, frame_->Height, wx, wy, PointRadius * Scale,
                                                  positions, vertices, kept))
                offer({positions[3 * hit->Point], positions[3 * hit->Point + 1], positions[3 * hit->Point + 2]});
            continue;
        }
        const std::size_t triangles = part.Indices ? part.IndexCount / 3 : vertices / 3;
        if (const auto hit = NearestTriangleHit(*ray, positions, vertices, part.Indices, triangles, kept)) {
            offer(PointAlong(*ray, hit->T));
        }
        // A closed part's cut is capped where the ray meets what is kept of it an odd number of times,
        // as the section's stencil counts them: there the cap shows, on the plane.
        if (kept && part.Closed && TriangleHitCount(*ray, positions, vertices, part.Indices, triangles, kept) % 2 == 1)
            if (const std::optional<TVector3> cap = PlaneCrossing(*ray, *kept)) offer(*cap);
    }
    return best;
}

bool TPicking::Click(int x, int y, const std::vector<TAffine>& pose) {
    const std::optional<TVector3> point = PointAt(x, y, pose);
    if (!point) return false;
    const std::string lines = marks_.Add({*point, FileCoordinates(*point, centre_, radius_)});
    std::fputs(lines.c_str(), stdout);
    std::fflush(stdout);
    return true;
}

bool TPicking::Clear() {
    const bool any = !marks_.Marks().empty();
    marks_.Clear();
    return any;
}

void TPicking::DrawMarks() const {
    const std::vector<TPickMarks::TMark>& marks = marks_.Marks();
    if (marks.empty()) return;
    // Over whatever the model draws there: a mark on a face turned away stays in sight, and a mark on
    // the surface would fight with it for the depth.
    // Colour material off: with it, the marks' colours would become the material the model is drawn in.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    const auto vertex = [](const TVector3& p) { glVertex3d(p[0], p[1], p[2]); };
    // Each in a dark rim, so that it reads on a light model as on a dark one.
    if (marks.size() == 2) {
        glLineWidth(4 * Scale);
        glColor3f(0.05f, 0.05f, 0.05f);
        glBegin(GL_LINES);
        vertex(marks[0].Unit);
        vertex(marks[1].Unit);
        glEnd();
        glLineWidth(2 * Scale);
        glColor3f(1.0f, 0.85f, 0.2f);
        glBegin(GL_LINES);
        vertex(marks[0].Unit);
        vertex(marks[1].Unit);
        glEnd();
    }
    glPointSize((MarkSize + 4) * Scale);
    glColor3f(0.05f, 0.05f, 0.05f);
    glBegin(GL_POINTS);
    for (const TPickMarks::TMark& mark : marks) vertex(mark.Unit);
    glEnd();
    glPointSize(MarkSize * Scale);
    glColor3f(1.0f, 0.85f, 0.2f);
    glBegin(GL_POINTS);
    for (const TPickMarks::TMark& mark : marks) vertex(mark.Unit);
    glEnd();
    glPopAttrib();
}

std::vector<TOverlayText> TPicking::Labels(float lineHeight, float scale) const {
    if (!frame_) return {};
    std::vector<std::array<double, 2>> at;
    for (const TPickMarks::TMark& mark : marks_.Marks()) {
        const std::optional<TVector3> p = WindowPoint(*frame_, mark.Unit);
        at.push_back(p ? std::array<double, 2>{(*p)[0], (*p)[1]} : std::array<double, 2>{-100, -100});
    }
    return marks_.Labels(at, frame_->Height, lineHeight, scale);
}
