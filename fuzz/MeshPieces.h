#pragma once
// Small navigation mesh files cut out of a large one, as seeds for the mesh fuzz target.

#include <string>
#include <vector>

#include "Core/ObjMeshReader.h"

/// Cuts runs of consecutive faces (neighbours in most files) out of a parsed mesh, each with
/// only the vertices it uses, its groups and depth and clearance lines: whole meshes small
/// enough for the fuzzer's input size limit.
class MeshPieces {
public:
    /// Up to `count` pieces spread over the mesh's faces, each at most about `maxBytes` long.
    static std::vector<std::string> Cut(const Core::MeshSource& mesh, int count, std::size_t maxBytes);

private:
    /// The faces from `first` on that fit into maxBytes, as OBJ text.
    static std::string Piece(const Core::MeshSource& mesh, std::size_t first, std::size_t maxBytes);
};
