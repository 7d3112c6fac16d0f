#pragma once
// Writes a generated mesh in the OBJ form the navigation mesh loads.

#include <string>

#include "MeshData.h"

namespace MeshGen {

/// OBJ text of a mesh: vertices, then faces with "g" lines where the group changes and "#nav depth" /
/// "#nav clearance" lines where the limits change.
class ObjMeshWriter {
public:
    static std::string ToText(const MeshData& mesh);
    /// Writes the text to a file; false with a message when the file cannot be written.
    static bool Write(const MeshData& mesh, const std::string& file, std::string& error);
};

}  // namespace MeshGen
