// Picking points on the model shown: the exact point of its surface under the cursor, found by the
// ray through it against every triangle of the whole model (not its light copy; the pose shown, for
// a model that moves), or on a cloud the point nearest the eye within a few pixels of it; marked in
// the view, said on standard output, and laid over the picture as text (PickMarks.h).
#pragma once

#include "CursorRay.h"
#include "MeshRenderer.h"
#include "Model.h"
#include "PickMarks.h"

#include <optional>
#include <string>
#include <vector>

class TPicking {
public:
    // Where the model came from in the file's frame (TModel's Centre and Radius), and the renderer
    // that is to draw it (taking it after this): the points and triangles of its own parts are asked
    // of the renderer at the first pick, and kept for the picks after (read back from its buffer
    // objects, or its arrays in memory used in place), so that a model nobody clicks on costs no
    // memory for picking. Without a renderer nothing is picked. The marks of the model before go.
    void Take(const TModel& model, const TMeshRenderer* renderer = nullptr);
    // The matrices of the frame being drawn, at the model's frame (after its turns), with the current
    // OpenGL context: what a pick goes by.
    void SeeFrame(int width, int height);
    // The point of the model under client pixel (x, y: from the top left), in the unit sphere, as the
    // last frame showed it: the nodes' transforms of its pose (PoseNodes') for the parts that move.
    // The first after Take asks the renderer for the model, with the context it draws in current.
    std::optional<TVector3> PointAt(int x, int y, const std::vector<TAffine>& pose) const;
    // A click at (x, y): marks the point there, if any, and prints its lines on standard output;
    // whether it marked one.
    bool Click(int x, int y, const std::vector<TAffine>& pose);
    // Takes the marks away; whether there were any.
    bool Clear();
    // The marks and the line between two, in the model's frame, over the model (not hidden by it).
    void DrawMarks() const;
    // Their labels, placed by the last frame (TTextOverlay's lines; see TPickMarks::Labels).
    std::vector<TOverlayText> Labels(float lineHeight, float scale) const;
    const TPickMarks& Marks() const { return marks_; }

    // Whether the model is picked at all: not for a picture alone, where nobody clicks.
    bool Enabled = true;
    // A point of a cloud is picked within this many pixels of the cursor, and the marks are drawn this
    // many across, at 96 dots per inch.
    static constexpr double PointRadius = 5;
    static constexpr float MarkSize = 7;
    // The screen's dots per inch over 96: as many more pixels for the reach and the marks, so that they
    // are as large on a screen of any resolution.
    float Scale = 1;
    // The side a section keeps, in the model's frame (its clip plane's equation), or none: what it cuts
    // away is not drawn, so it is not picked either.
    std::optional<TKeptSide> Section;

private:
    // A part's arrays as the renderer holds them, or as read back from it into this part's own.
    struct Part {
        TPrimitive Primitive = TPrimitive::Triangles;
        const float* Positions = nullptr;
        std::size_t Vertices = 0;
        const std::uint32_t* Indices = nullptr;  // or none: triangles in turn, or points
        std::size_t IndexCount = 0;
        const TPartMotion* Motion = nullptr;
        bool Closed = false;  // a section caps its cut
        std::vector<float> ReadPositions;
        std::vector<std::uint32_t> ReadIndices;
    };
    // Fills parts_ from the renderer, once a model, with the context it draws in current.
    void Gather() const;

    const TMeshRenderer* renderer_ = nullptr;
    mutable bool gathered_ = false;
    mutable std::vector<Part> parts_;
    std::array<double, 3> centre_{};
    double radius_ = 1;
    std::optional<TFrameMatrices> frame_;
    TPickMarks marks_;
};
