/*
 * Tells whether two regions can be joined for an agent of one width and draught by grouping the
 * mesh's portals. `Groups` unites each region's passable portals whose link admits the agent, and
 * keeps up to eight sizes with the latest asked first. `MayConnect` then looks for a group shared
 * by the two regions' portals.
 */
#include "Core/NavReachability.h"

#include <numeric>

#include "Core/NavMesh.h"

namespace Core {
namespace {

/// Sizes kept: agents of a few kinds share a mesh.
constexpr std::size_t kKeptSizes = 8;

// Union-find root with path halving: each step points a node at its grandparent, which shortens
// later look-ups.
int Root(std::vector<int>& parent, int node) {
    while (parent[node] != node) {
        parent[node] = parent[parent[node]];
        node = parent[node];
    }
    return node;
}

}  // namespace

bool NavReachability::MayConnect(const NavMesh& mesh, int fromRegion, int toRegion, float width,
                                 float depth) {
    if (fromRegion == toRegion) {
        return true;
    }
    const std::vector<int>& group = Groups(mesh, width, depth).group;
    const std::vector<NavRegion*>& regions = mesh.GetRegions();
    // A region without portals, or whose portals the agent cannot pass, reaches no other region.
    for (int from : regions[fromRegion]->GetPortals()) {
        if (group[from] < 0) {
            continue;
        }
        for (int to : regions[toRegion]->GetPortals()) {
            if (group[to] == group[from]) {
                return true;
            }
        }
    }
    return false;
}

const NavReachability::Size& NavReachability::Groups(const NavMesh& mesh, float width, float depth) {
    for (std::size_t i = 0; i < _sizes.size(); ++i) {
        // Sizes match only on exact float equality; a hit is swapped to the front.
        if (_sizes[i].width == width && _sizes[i].depth == depth) {
            if (i > 0) {
                std::swap(_sizes[i], _sizes[0]);
            }
            return _sizes[0];
        }
    }
    const std::vector<NavPortal>& portals = mesh.GetPortals();
    std::vector<int> parent(portals.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<char> passable(portals.size(), 0);
    for (const NavPortal& portal : portals) {
        for (int e = mesh._portalPassageFirst[portal.index]; e < mesh._portalPassageFirst[portal.index + 1];
             ++e) {
            if (mesh._portalPassages[e].Admits(width, depth)) {
                passable[portal.index] = 1;
                break;
            }
        }
    }
    // Two portals of a region are joined where a way through the region between them lets the agent by.
    for (const NavRegion* region : mesh.GetRegions()) {
        const std::vector<int>& own = region->GetPortals();
        for (std::size_t slot = 0; slot < own.size(); ++slot) {
            if (passable[own[slot]] == 0) {
                continue;
            }
            for (const NavPortalLink& link : region->GetPortalLinks()[slot]) {
                if (passable[link.portal] != 0 && link.Admits(width, depth)) {
                    // A portal sits in both its regions' lists, so unions made in each region
                    // chain regions together across the mesh.
                    parent[Root(parent, own[slot])] = Root(parent, link.portal);
                }
            }
        }
    }
    Size size;
    size.width = width;
    size.depth = depth;
    size.group.assign(portals.size(), -1);
    for (const NavPortal& portal : portals) {
        if (passable[portal.index] != 0) {
            // A group is the index of its root portal, not a count from zero; impassable portals
            // keep −1.
            size.group[portal.index] = Root(parent, portal.index);
        }
    }
    if (_sizes.size() >= kKeptSizes) {
        _sizes.pop_back();
    }
    // The returned reference points into `_sizes` and holds only until the next insertion.
    _sizes.insert(_sizes.begin(), std::move(size));
    return _sizes[0];
}

}  // namespace Core
