#include "main/NavMeshLinks.h"

#include "Core/RefSupport.h"

#if __has_include("Core/NavMesh.h")
#include "Core/NavMesh.h"

namespace NavMeshLinks {

Core::NavMesh* FromRef(Core::RefSupport* ref) {
    return dynamic_cast<Core::NavMesh*>(ref);
}

Core::RefSupport* ToRef(Core::NavMesh* navMesh) {
    return dynamic_cast<Core::RefSupport*>(navMesh);
}

bool IsInitialized(const Core::NavMesh& navMesh) {
    return navMesh.IsInitialized();
}

}  // namespace NavMeshLinks

#else
// Without the engine's mesh class no reference can hold a mesh.

namespace NavMeshLinks {

Core::NavMesh* FromRef(Core::RefSupport*) {
    return nullptr;
}

Core::RefSupport* ToRef(Core::NavMesh*) {
    return nullptr;
}

bool IsInitialized(const Core::NavMesh&) {
    return false;
}

}  // namespace NavMeshLinks
#endif
