#pragma once
// A set of occupied horizontal grid cells.

#include <cstdint>
#include <unordered_set>

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

/// Marks the square cells (x, z) that points fall in; y is ignored.
class LocationGrid {
public:
    explicit LocationGrid(float cellSize);

    /// Marks the cell of the point; true when it was not marked before.
    bool Add(const OrloMathLib::Vec3& point);
    bool Contains(const OrloMathLib::Vec3& point) const;
    std::size_t GetCellCount() const { return _cells.size(); }
    void Clear() { _cells.clear(); }

private:
    std::int64_t KeyOf(const OrloMathLib::Vec3& point) const;

    float _cellSize;
    std::unordered_set<std::int64_t> _cells;
};

}  // namespace Core
