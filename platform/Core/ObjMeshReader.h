#pragma once
// Reads the Wavefront OBJ text of a navigation mesh into plain vertex and face lists.

#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

/// One face as read: 0-based vertex indices and what the file stated for it.
struct MeshSourceFace {
    std::vector<int> vertices;
    int line = 0;
    /// Index into MeshSource::groups, −1 when the file has no groups.
    int group = -1;
    /// Negative: unlimited.
    float depth = -1.0f;
    float clearance = -1.0f;
};

/// Vertices, faces and group names of a mesh file, before any geometry checks.
struct MeshSource {
    std::vector<OrloMathLib::Vec3> vertices;
    std::vector<MeshSourceFace> faces;
    std::vector<std::string> groups;
};

/// Parser of the OBJ subset the navigation mesh uses: "v", "f" (1-based or negative indices, "v/vt/vn"
/// forms), "g" groups, and "#nav depth X" / "#nav clearance X" lines that set the limits of the faces
/// that follow ("unlimited" or a negative value lifts them). Other statements are skipped.
class ObjMeshReader {
public:
    /// Largest coordinate magnitude a vertex may have (m): a navigation mesh spans a sea area, and
    /// a stray far vertex would only stretch every structure built over the mesh's extent.
    static constexpr float kMaxCoordinate = 100000.0f;

    /// Parses `text`; on failure returns false with one line "<name>:<line>: <fault>" in `error`.
    static bool Parse(const std::string& text, const std::string& name, MeshSource& out, std::string& error);
};

}  // namespace Core
