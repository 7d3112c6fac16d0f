#pragma once
// A navigation mesh that scripts can hold in reference links.

#include <utility>

#include "Core/NavMesh.h"
#include "Core/RefSupport.h"

namespace Seasim {

/// The stand-in host's mesh class is no engine reference by itself; the runner's meshes are, so
/// that "navmesh :: set" can receive them through a reference link as in an engine script.
class ScriptableNavMesh : public Core::NavMesh, public Core::RefSupport {
public:
    explicit ScriptableNavMesh(Core::NavMesh&& mesh) : Core::NavMesh(std::move(mesh)) {}
};

}  // namespace Seasim
