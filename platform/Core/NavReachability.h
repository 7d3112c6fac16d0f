#pragma once
// Which regions of a navigation mesh a way joins for agents of one size: lets a search answer "no way"
// without expanding a node.

#include <vector>

namespace Core {

class NavMesh;

/// Per agent size (width and draught), the portals grouped by the ways between them: two regions are joined
/// only when a portal of one and a portal of the other share a group. Groups are worked out on the first
/// question for a size and kept for the last few sizes asked.
class NavReachability {
public:
    /// False when no way for an agent of this width and depth (minus the draught) leads from a region to the
    /// other; true for the same region or when the region level cannot tell.
    bool MayConnect(const NavMesh& mesh, int fromRegion, int toRegion, float width, float depth);
    /// Forgets every size (the mesh's content changed).
    void Clear() { _sizes.clear(); }

private:
    struct Size {
        float width = 0.0f;
        float depth = 0.0f;
        /// Per portal its group, −1 where the agent cannot pass the portal at all.
        std::vector<int> group;
    };
    const Size& Groups(const NavMesh& mesh, float width, float depth);

    /// Most recently asked first.
    std::vector<Size> _sizes;
};

}  // namespace Core
