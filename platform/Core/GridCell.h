#pragma once
// Cell coordinates and keys shared by the engine's horizontal grids.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Core {

/// Cell coordinate of a value; far-off or invalid values are held inside ±1e6 cells.
inline int GridCellCoordinate(float value, float cellSize) {
    constexpr float kMaxCell = 1.0e6f;
    const float cell = std::floor(value / cellSize);
    if (!(cell > -kMaxCell)) {
        return static_cast<int>(-kMaxCell);
    }
    return static_cast<int>(std::min(cell, kMaxCell));
}

/// One 64-bit key for the cell (x, z).
inline std::int64_t GridCellKey(int x, int z) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
                                     static_cast<std::uint32_t>(z));
}

}  // namespace Core
