// What the fuzzers of the viewer's readers check of a scene a reader made, and the viewer's steps
// after it (welding, normals, light copies), which must keep it sound.
#pragma once

#include "LightMesh.h"
#include "ReadMesh.h"
#include "Require.h"
#include "SoupWelding.h"
#include "VertexNormals.h"

#include <cstdint>

inline void RequireSound(const TReadMesh& mesh, bool withNormals) {
    const std::size_t vertices = mesh.VertexCount();
    Require(mesh.Positions.size() == 3 * vertices, "positions come in threes");
    Require(mesh.Normals.empty() || mesh.Normals.size() == 3 * vertices, "a normal for each vertex, or none");
    Require(!withNormals || mesh.Primitive != TPrimitive::Triangles || mesh.Normals.size() == 3 * vertices,
            "triangles have their normals made");
    Require(mesh.Colours.empty() || mesh.Colours.size() == 4 * vertices, "a colour for each vertex, or none");
    Require(mesh.TexCoords.empty() || mesh.TexCoords.size() == 2 * vertices,
            "texture coordinates for each vertex, or none");
    Require(mesh.Tangents.empty() || mesh.Tangents.size() == 4 * vertices, "a tangent for each vertex, or none");
    Require(mesh.Indices.size() % IndicesPerPrimitive(mesh.Primitive) == 0, "whole primitives");
    if (!mesh.Soup || !mesh.Indices.empty())
        for (std::uint32_t index : mesh.Indices) Require(index < vertices, "every index names a vertex");
}

// Checks the scene, then takes each mesh through the steps the viewer takes it through.
inline void CheckScene(TReadScene& scene) {
    for (TReadMesh& mesh : scene.Meshes) {
        RequireSound(mesh, false);
        if (mesh.Soup) {
            Require(mesh.Indices.empty() || mesh.Indices.size() % 3 == 0, "a soup of triangles");
            WeldSoup(mesh);
        }
        RequireSound(mesh, false);
        GiveNormals(mesh);
        RequireSound(mesh, true);
        for (const float n : mesh.Normals) Require(std::abs(n) <= 1.0001f || !(n == n), "normals of unit length");
        if (mesh.Primitive != TPrimitive::Triangles || mesh.Indices.empty()) continue;
        const TPartView view = ViewOf(mesh);
        // A coarse grid, whatever the mesh's size: the copy's making is what is fuzzed.
        if (const auto light = MakeLightPart(view, 4)) {
            for (std::uint32_t index : light->Indices)
                Require(index < light->VertexCount(), "the light copy's indices name its vertices");
        }
    }
}
