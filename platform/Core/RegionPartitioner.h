#pragma once
// Cuts a mesh without groups into compact, connected regions for the coarse level of the path search.

#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

/// Splits polygons (centres and neighbour lists) into regions: a quadtree over the centres down to
/// about `targetSize` polygons per cell (and cells of bounded extent), each cell's connected parts a
/// region, tiny parts merged into the neighbour region they share most sides with.
class RegionPartitioner {
public:
    /// Region index per polygon, regions numbered 0…n−1 in order of their first polygon.
    static std::vector<int> Partition(const std::vector<OrloMathLib::Vec3>& centres,
                                      const std::vector<std::vector<int>>& neighbours, int targetSize);
};

}  // namespace Core
