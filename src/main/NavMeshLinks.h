#pragma once
// How the command channel passes navigation meshes through reference links.

namespace Core {
class NavMesh;
class RefSupport;
}  // namespace Core

/// Meshes travel through reference links as engine references; these convert between the two.
namespace NavMeshLinks {

/// The mesh a reference holds, or null when it holds something else.
Core::NavMesh* FromRef(Core::RefSupport* ref);
/// The engine reference of a mesh, or null when the mesh cannot be referenced by scripts.
Core::RefSupport* ToRef(Core::NavMesh* navMesh);
bool IsInitialized(const Core::NavMesh& navMesh);

}  // namespace NavMeshLinks
