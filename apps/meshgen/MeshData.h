#pragma once
// Plain vertex and face lists of a generated navigation mesh, ready to be written as OBJ.

#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace MeshGen {

/// One convex face with the limits written before it (negative: unlimited) and its group (empty: none).
struct MeshFace {
    std::vector<int> vertices;
    std::string group;
    float depth = -1.0f;
    float clearance = -1.0f;
};

/// A generated mesh: shared vertices, faces, and a header line saying what it is.
struct MeshData {
    std::string description;
    std::vector<OrloMathLib::Vec3> vertices;
    std::vector<MeshFace> faces;
};

}  // namespace MeshGen
