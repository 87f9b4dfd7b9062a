/*
 * Puts a model's parts where OpenGL can read them and draws them with fixed-function vertex
 * arrays. Upload drops the earlier parts, looks up the buffer functions anew and then fills
 * parts_, either with the names of buffer objects or with the arrays themselves. Draw reads the
 * current matrices and passes each part to DrawPart, which picks buffer offsets or memory
 * addresses by the same test that Upload used. Uploading, drawing and releasing buffers all call
 * GL, so they need the context that holds the buffers to be current.
 */
#include "MeshRenderer.h"

#include "GLCapabilities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr GLenum ArrayBuffer = 0x8892;         // GL_ARRAY_BUFFER
constexpr GLenum ElementArrayBuffer = 0x8893;  // GL_ELEMENT_ARRAY_BUFFER
constexpr GLenum StaticDraw = 0x88E4;          // GL_STATIC_DRAW

template <class T>
std::size_t Bytes(const std::vector<T>& values) {
    return values.size() * sizeof(T);
}

GLenum ModeOf(TPrimitive primitive) {
    switch (primitive) {
    case TPrimitive::Points: return GL_POINTS;
    case TPrimitive::Lines: return GL_LINES;
    case TPrimitive::Triangles: break;
    }
    // Triangles leave the switch for this return, so a value outside the enumeration also gets a
    // mode.
    return GL_TRIANGLES;
}

}  // namespace

TMeshRenderer::~TMeshRenderer() { Release(); }

void TMeshRenderer::LoadBufferFunctions() {
    // The 1.5 names where the version has them, else the extension's own.
    const char* suffix = HasGLVersion(1, 5) ? "" : HasGLExtension("GL_ARB_vertex_buffer_object") ? "ARB" : nullptr;
    // Cleared first, so that a context without buffer objects does not keep functions found by an
    // earlier call.
    buffers_ = {};
    if (suffix == nullptr) return;
    // Collected in a local and taken over only when all five are found: one missing function
    // leaves buffers_ empty, never half filled.
    BufferFunctions found;
    if (FindGLFunction(found.GenBuffers, "glGenBuffers", suffix) &&
        FindGLFunction(found.DeleteBuffers, "glDeleteBuffers", suffix) &&
        FindGLFunction(found.BindBuffer, "glBindBuffer", suffix) &&
        FindGLFunction(found.BufferData, "glBufferData", suffix) &&
        FindGLFunction(found.BufferSubData, "glBufferSubData", suffix))
        buffers_ = found;
}

// Deletes the buffers through the functions now in buffers_, so it has to run before those are
// replaced. A second call finds no parts and deletes nothing.
void TMeshRenderer::Release() {
    if (UsesBufferObjects())
        for (const Part& part : parts_) {
            const GLuint names[2] = {part.Vertices, part.Indices};
            buffers_.DeleteBuffers(2, names);
        }
    parts_.clear();
}

// Takes the geometry out of the model: its Parts are empty afterwards, while its counts and bounds
// stay.
void TMeshRenderer::Upload(TModel& model) {
    Release();
    LoadBufferFunctions();
    for (TModelPart& source : model.Parts) {
        if (source.LightFor >= 0) continue;
        Part part{};
        part.Primitive = source.Primitive;
        part.Surface = source.Surface;
        part.IndexCount = static_cast<GLsizei>(source.Indices.size());
        for (int i = 0; i < 4; ++i) part.Colour[i] = source.Material.Colour[i];
        // The number of elements to draw: 4 vertices with 6 indices give 6, and 4 vertices without
        // indices give 4.
        part.Drawn = static_cast<GLsizei>(source.Indices.empty() ? source.VertexCount() : source.Indices.size());
        part.HasNormals = !source.Normals.empty();
        part.HasColours = !source.Colours.empty();
        if (UsesBufferObjects()) {
            // One buffer with the positions, then the normals, then the colours; one with the indices.
            part.NormalsAt = Bytes(source.Positions);
            // For 100 vertices with normals and colours, the normals start at byte 1200, the
            // colours at 2400, and the buffer takes 2800 bytes. Without normals both offsets are
            // 1200.
            part.ColoursAt = part.NormalsAt + Bytes(source.Normals);
            GLuint names[2];
            buffers_.GenBuffers(2, names);
            part.Vertices = names[0];
            part.Indices = names[1];
            buffers_.BindBuffer(ArrayBuffer, part.Vertices);
            buffers_.BufferData(ArrayBuffer, static_cast<std::ptrdiff_t>(part.ColoursAt + Bytes(source.Colours)),
                                nullptr, StaticDraw);
            buffers_.BufferSubData(ArrayBuffer, 0, static_cast<std::ptrdiff_t>(Bytes(source.Positions)),
                                   source.Positions.data());
            buffers_.BufferSubData(ArrayBuffer, static_cast<std::ptrdiff_t>(part.NormalsAt),
                                   static_cast<std::ptrdiff_t>(Bytes(source.Normals)), source.Normals.data());
            buffers_.BufferSubData(ArrayBuffer, static_cast<std::ptrdiff_t>(part.ColoursAt),
                                   static_cast<std::ptrdiff_t>(Bytes(source.Colours)), source.Colours.data());
            buffers_.BindBuffer(ElementArrayBuffer, part.Indices);
            buffers_.BufferData(ElementArrayBuffer, static_cast<std::ptrdiff_t>(Bytes(source.Indices)),
                                source.Indices.data(), StaticDraw);
            buffers_.BindBuffer(ArrayBuffer, 0);
            buffers_.BindBuffer(ElementArrayBuffer, 0);
            source = TModelPart{};  // the buffers hold it now
        } else {
            // The move empties source, so the counts and flags above have to be read before it.
            part.Arrays = std::move(source);
        }
        parts_.push_back(std::move(part));
    }
    model.Parts.clear();
}

void TMeshRenderer::DrawPart(const Part& part, TCull cull) const {
    const bool buffered = UsesBufferObjects();
    // Offsets into the bound buffer, or the arrays' own addresses.
    const auto at = [&](std::size_t offset, const void* data) {
        return buffered ? reinterpret_cast<const void*>(offset) : data;
    };
    if (buffered) {
        // Bound before the pointer calls below, since GL takes their last argument as an offset
        // only while a buffer is bound.
        buffers_.BindBuffer(ArrayBuffer, part.Vertices);
        buffers_.BindBuffer(ElementArrayBuffer, part.Indices);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, at(0, part.Arrays.Positions.data()));
    if (part.HasNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, at(part.NormalsAt, part.Arrays.Normals.data()));
    }
    if (part.HasColours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, at(part.ColoursAt, part.Arrays.Colours.data()));
    } else {
        glColor4fv(part.Colour);
    }
    const bool lit = part.Primitive == TPrimitive::Triangles;
    if (!lit) glDisable(GL_LIGHTING);  // points and lines have no normals to light them by
    if (part.Primitive == TPrimitive::Lines) glLineWidth(LineWidth);
    if (cull != TCull::None) {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == TCull::Back ? GL_BACK : GL_FRONT);
    }
    // A multiple of the primitive's index count, so no line or triangle is split between two
    // batches.
    const GLsizei batch = static_cast<GLsizei>(BatchPrimitives * IndicesPerPrimitive(part.Primitive));
    for (GLsizei first = 0; first < part.Drawn; first += batch) {
        if (first > 0) glFlush();
        const GLsizei count = std::min(batch, part.Drawn - first);
        if (part.IndexCount == 0) {
            glDrawArrays(ModeOf(part.Primitive), first, count);
            continue;
        }
        // The same place in two units: with first at 3000, the offset is 12000 bytes, while the
        // pointer advances by 3000 elements.
        const void* indices = buffered ? reinterpret_cast<const void*>(first * sizeof(std::uint32_t))
                                       : part.Arrays.Indices.data() + first;
        glDrawElements(ModeOf(part.Primitive), count, GL_UNSIGNED_INT, indices);
    }
    if (cull != TCull::None) {
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
    }
    if (!lit) glEnable(GL_LIGHTING);
    if (part.Primitive == TPrimitive::Lines) glLineWidth(1);
    // All three are switched off, whether used or not, so the next part does not read arrays it
    // lacks.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (buffered) {
        buffers_.BindBuffer(ArrayBuffer, 0);
        buffers_.BindBuffer(ElementArrayBuffer, 0);
    }
}

// The view has to be in GL's matrices before this call, as culling is decided from them for each
// part.
void TMeshRenderer::Draw() const {
    std::array<double, 16> modelview, projection;
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glPointSize(PointSize);
    for (const Part& part : parts_) DrawPart(part, FacesToCull(part.Surface, modelview, projection));
    glPointSize(1);
}
