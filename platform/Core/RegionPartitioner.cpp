#include "Core/RegionPartitioner.h"

#include <algorithm>
#include <map>

namespace Core {
namespace {

struct Cell {
    std::vector<int> polygons;
    float minX, minZ, maxX, maxZ;
};

void SplitCell(const std::vector<OrloMathLib::Vec3>& centres, Cell cell, int targetSize, int depth,
               std::vector<std::vector<int>>& leaves) {
    if (static_cast<int>(cell.polygons.size()) <= targetSize || depth > 24) {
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
        const int q = (centres[polygon].x >= midX ? 1 : 0) + (centres[polygon].z >= midZ ? 2 : 0);
        quarters[q].polygons.push_back(polygon);
    }
    for (Cell& quarter : quarters) {
        if (!quarter.polygons.empty()) {
            SplitCell(centres, std::move(quarter), targetSize, depth + 1, leaves);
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
    std::vector<std::vector<int>> leaves;
    SplitCell(centres, std::move(root), std::max(1, targetSize), 0, leaves);

    // Each leaf's connected parts become regions.
    std::vector<int> leafOf(count, -1);
    for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf) {
        for (int polygon : leaves[leaf]) {
            leafOf[polygon] = static_cast<int>(leaf);
        }
    }
    int regionCount = 0;
    std::vector<int> stack;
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

    // Parts much smaller than the target join the neighbour region they share most sides with.
    const int smallSize = std::max(1, targetSize / 4);
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<int> sizes(regionCount, 0);
        for (int r : region) {
            ++sizes[r];
        }
        std::vector<std::map<int, int>> shared(regionCount);
        for (int polygon = 0; polygon < count; ++polygon) {
            for (int next : neighbours[polygon]) {
                if (region[next] != region[polygon]) {
                    ++shared[region[polygon]][region[next]];
                }
            }
        }
        std::vector<int> target(regionCount);
        bool merged = false;
        for (int r = 0; r < regionCount; ++r) {
            target[r] = r;
            if (sizes[r] >= smallSize || shared[r].empty()) {
                continue;
            }
            int best = -1;
            int bestShared = 0;
            for (const auto& [other, sides] : shared[r]) {
                // Merge only into regions that are not themselves merging away this pass.
                if (sides > bestShared && (sizes[other] >= smallSize || other < r)) {
                    best = other;
                    bestShared = sides;
                }
            }
            if (best >= 0) {
                target[r] = target[best];
                merged = true;
            }
        }
        for (int& r : region) {
            r = target[r];
        }
        if (!merged) {
            break;
        }
    }

    // Renumber in order of first polygon.
    std::vector<int> renumbered(regionCount, -1);
    int next = 0;
    for (int& r : region) {
        if (renumbered[r] < 0) {
            renumbered[r] = next++;
        }
        r = renumbered[r];
    }
    return region;
}

}  // namespace Core
