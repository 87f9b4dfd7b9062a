// Reading a model file through assimp, for the formats the viewer has no reader of its own for.
#pragma once

#include "ReadMesh.h"

#include <optional>
#include <string>
#include <string_view>

// Every mesh as often as the scene's nodes put it, under their transforms; polygons triangulated (a
// polygon of many corners as a fan, in a time linear in its corners). Files that the model names are
// opened only where they are regular files. With leaveSceneToExit, assimp's scene is left for the
// process's end to take: a reader process that exits right after saves freeing its millions of small
// pieces one by one. Without withMaterials (for formats whose files hold none), every part gets the
// viewer's neutral material, not the grey assimp's reader makes up. Throws TLoadError.
// With text, that text is read in place of the file's bytes (as the file's UTF-8, where it is UTF-16).
// The file's bytes (or that text), where given, are scanned for what assimp's reader of their format
// is known to misread, and its scene mended (AMF's instances: see AmfInstances.h).
TReadScene ReadWithAssimp(const std::string& path, const TProgress& progress, bool leaveSceneToExit, bool withMaterials,
                          const std::optional<std::string>& text = std::nullopt, std::string_view bytes = {});
