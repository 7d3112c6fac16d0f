/*
 * Splits polygons into regions in three passes. A quadtree over the x and z of polygon centres
 * gives leaves of bounded count and extent. A flood fill over the neighbour lists turns each
 * leaf's connected parts into regions. A union-find merge then folds small regions into the
 * neighbour they share most links with, and regions are renumbered by their first polygon.
 */
#include "Core/RegionPartitioner.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Core {
namespace {

// A quadtree cell holds the polygons whose centres fall inside it, with its bounds on x and z.
struct Cell {
    std::vector<int> polygons;
    float minX, minZ, maxX, maxZ;
};

// Quarters a cell at its midpoint until it holds at most targetSize polygons and fits within
// largestCell on both axes. A cell with fewer than two polygons, or one past depth 24, stops
// anyway, so coinciding centres cannot recurse without end.
void SplitCell(const std::vector<OrloMathLib::Vec3>& centres, Cell cell, int targetSize, float largestCell,
               int depth, std::vector<std::vector<int>>& leaves) {
    const bool fewEnough = static_cast<int>(cell.polygons.size()) <= targetSize;
    const bool smallEnough = cell.maxX - cell.minX <= largestCell && cell.maxZ - cell.minZ <= largestCell;
    if ((fewEnough && smallEnough) || cell.polygons.size() < 2 || depth > 24) {
        leaves.push_back(std::move(cell.polygons));
        return;
    }
    const float midX = 0.5f * (cell.minX + cell.maxX);
    const float midZ = 0.5f * (cell.minZ + cell.maxZ);
    Cell quarters[4];
    for (int q = 0; q < 4; ++q) {
        quarters[q].minX = (q & 1) ? midX : cell.minX;
        quarters[q].maxX = (q & 1) ? cell.maxX : midX;
        quarters[q].minZ = (q & 2) ? midZ : cell.minZ;
        quarters[q].maxZ = (q & 2) ? cell.maxZ : midZ;
    }
    for (int polygon : cell.polygons) {
        // Centres on a mid line go to the upper quarter. For example, x ≥ midX with z < midZ gives
        // q = 1, which matches the bounds set above.
        const int q = (centres[polygon].x >= midX ? 1 : 0) + (centres[polygon].z >= midZ ? 2 : 0);
        quarters[q].polygons.push_back(polygon);
    }
    for (Cell& quarter : quarters) {
        // Empty quarters are dropped, so no leaf is empty.
        if (!quarter.polygons.empty()) {
            SplitCell(centres, std::move(quarter), targetSize, largestCell, depth + 1, leaves);
        }
    }
}

}  // namespace

std::vector<int> RegionPartitioner::Partition(const std::vector<OrloMathLib::Vec3>& centres,
                                              const std::vector<std::vector<int>>& neighbours,
                                              int targetSize) {
    const int count = static_cast<int>(centres.size());
    std::vector<int> region(count, -1);
    if (count == 0) {
        return region;
    }
    Cell root;
    root.minX = root.maxX = centres[0].x;
    root.minZ = root.maxZ = centres[0].z;
    for (int i = 0; i < count; ++i) {
        root.polygons.push_back(i);
        root.minX = std::min(root.minX, centres[i].x);
        root.maxX = std::max(root.maxX, centres[i].x);
        root.minZ = std::min(root.minZ, centres[i].z);
        root.maxZ = std::max(root.maxZ, centres[i].z);
    }
    // Cells also stay small in extent, so coarse open water does not make sprawling regions: about twice
    // the side of the square a region would cover if polygons were spread evenly over the bounds.
    const float boundsArea = std::max(1.0f, (root.maxX - root.minX) * (root.maxZ - root.minZ));
    // Example: 400 polygons over a 100 by 100 area with target 16 give sqrt(10000 · 16 / 400) =
    // 20, so cells may be up to 40 wide. The area is floored at 1, so centres lying on one line
    // still give a nonzero extent.
    const float largestCell = 2.0f * std::sqrt(boundsArea * static_cast<float>(std::max(1, targetSize)) /
                                               static_cast<float>(count));
    std::vector<std::vector<int>> leaves;
    SplitCell(centres, std::move(root), std::max(1, targetSize), largestCell, 0, leaves);

    // Each leaf's connected parts become regions.
    std::vector<int> leafOf(count, -1);
    for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf) {
        for (int polygon : leaves[leaf]) {
            leafOf[polygon] = static_cast<int>(leaf);
        }
    }
    int regionCount = 0;
    std::vector<int> stack;
    // A depth-first fill from each unassigned polygon crosses only to neighbours in the same leaf.
    // A leaf in unconnected pieces therefore becomes several regions. Neighbour indices must lie
    // in 0…count−1.
    for (int seed = 0; seed < count; ++seed) {
        if (region[seed] >= 0) {
            continue;
        }
        region[seed] = regionCount;
        stack.assign(1, seed);
        while (!stack.empty()) {
            const int polygon = stack.back();
            stack.pop_back();
            for (int next : neighbours[polygon]) {
                if (region[next] < 0 && leafOf[next] == leafOf[seed]) {
                    region[next] = regionCount;
                    stack.push_back(next);
                }
            }
        }
        ++regionCount;
    }

    // Parts much smaller than the target join the neighbour region they share most sides with, as long as
    // that keeps regions within twice the target: first into regions of a fair size, then into any.
    std::vector<int> mergedInto(regionCount);
    std::vector<int> size(regionCount, 0);
    std::vector<std::vector<int>> members(regionCount);
    for (int r = 0; r < regionCount; ++r) {
        mergedInto[r] = r;
    }
    for (int polygon = 0; polygon < count; ++polygon) {
        ++size[region[polygon]];
        members[region[polygon]].push_back(polygon);
    }
    // Union-find root lookup with path halving: each step points r at its grandparent.
    auto find = [&](int r) {
        while (mergedInto[r] != r) {
            r = mergedInto[r] = mergedInto[mergedInto[r]];
        }
        return r;
    };
    // With target 16, regions under 4 polygons are merged, and no merge may make a region larger
    // than 32.
    const int smallSize = std::max(1, targetSize / 4);
    const int largest = 2 * std::max(1, targetSize);
    std::vector<int> order(regionCount);
    for (int r = 0; r < regionCount; ++r) {
        order[r] = r;
    }
    // Smallest regions merge first; the stable sort keeps equal sizes in index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return size[a] < size[b]; });
    // The first round merges only into regions of at least smallSize; the second allows any region
    // that fits, small ones included.
    for (const bool intoFairSizeOnly : {true, false}) {
        for (int r : order) {
            const int own = find(r);
            // Skips regions already merged away, and roots that earlier merges have grown past the
            // small size.
            if (own != r || size[own] >= smallSize) {
                continue;
            }
            // Counts, per other region, the neighbour links from this region's members into it.
            // Only a strictly larger count replaces the best, so the map order gives ties to the
            // lowest region index.
            std::map<int, int> shared;
            for (int polygon : members[own]) {
                for (int next : neighbours[polygon]) {
                    const int other = find(region[next]);
                    if (other != own) {
                        ++shared[other];
                    }
                }
            }
            int best = -1;
            int bestShared = 0;
            for (const auto& [other, sides] : shared) {
                const bool fits =
                    size[other] + size[own] <= largest && (!intoFairSizeOnly || size[other] >= smallSize);
                if (fits && sides > bestShared) {
                    best = other;
                    bestShared = sides;
                }
            }
            // A region with no neighbour that fits stays as it is.
            if (best >= 0) {
                mergedInto[own] = best;
                size[best] += size[own];
                members[best].insert(members[best].end(), members[own].begin(), members[own].end());
                members[own].clear();
            }
        }
    }
    // Points every polygon at the root of its merged region.
    for (int& r : region) {
        r = find(r);
    }

    // Renumber in order of first polygon.
    std::vector<int> renumbered(regionCount, -1);
    int next = 0;
    for (int& r : region) {
        // Example: roots 5, 5, 2 become 0, 0, 1.
        if (renumbered[r] < 0) {
            renumbered[r] = next++;
        }
        r = renumbered[r];
    }
    return region;
}

}  // namespace Core
