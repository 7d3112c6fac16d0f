/*
 * Records occupied horizontal cells as 64-bit keys in a hash set. Points map to cells by flooring
 * x and z over the cell size, which falls back to 1 when it is not positive.
 */
#include "Core/LocationGrid.h"

#include "Core/GridCell.h"

namespace Core {

LocationGrid::LocationGrid(float cellSize) : _cellSize(cellSize > 0.0f ? cellSize : 1.0f) {}

std::int64_t LocationGrid::KeyOf(const OrloMathLib::Vec3& point) const {
    return GridCellKey(GridCellCoordinate(point.x, _cellSize), GridCellCoordinate(point.z, _cellSize));
}
bool LocationGrid::Add(const OrloMathLib::Vec3& point) {
    return _cells.insert(KeyOf(point)).second;
}

bool LocationGrid::Contains(const OrloMathLib::Vec3& point) const {
    return _cells.count(KeyOf(point)) != 0;
}

}  // namespace Core
