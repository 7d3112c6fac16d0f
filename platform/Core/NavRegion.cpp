/*
 * Draws a point of a region with each polygon weighted by its area.
 */
#include "Core/NavRegion.h"

#include <algorithm>

#include "Core/EngineRandom.h"
#include "Core/NavPolygon.h"

namespace Core {

OrloMathLib::Vec3 NavRegion::GetRandomPoint() const {
    if (_polygons.empty()) {
        return _centre;
    }
    // Falls back to the first polygon when the running areas are not built or the area is zero.
    if (_cumulativeArea.size() != _polygons.size() || _area <= 0.0f) {
        return _polygons.front()->GetRandomPoint();
    }
    const float pick =
        static_cast<float>(EngineRandom::Next()) / static_cast<float>(EngineRandom::kMax) * _area;
    // With totals 2 and 5, a pick of 4 gives polygon 1; the clamp below covers a pick past the
    // last total.
    const auto it = std::lower_bound(_cumulativeArea.begin(), _cumulativeArea.end(), pick);
    const std::size_t index = std::min<std::size_t>(it - _cumulativeArea.begin(), _polygons.size() - 1);
    return _polygons[index]->GetRandomPoint();
}

}  // namespace Core
