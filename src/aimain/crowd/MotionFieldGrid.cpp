/*
 * Sorts obstacles into square cells over the mesh bounds so that each cell can sum its obstacles'
 * velocities into one motion vector. Register moves an obstacle into the cell under its position,
 * and Unregister and Leave take it out again. Each obstacle keeps a pointer to its cell, which the
 * grid clears when destroyed. A bitset with one bit per cell marks cells that gained an obstacle;
 * only UpdateMotionFields clears bits, so GetOccupied still checks each marked cell for obstacles.
 * Cells are stored column by column, at index column × rows + row.
 */
#include "aimain/crowd/MotionFieldGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "aimain/crowd/Obstacle.h"

using OrloMathLib::Vec3;

// The origin sits half a cell below bmin in x and z. A cell size that is zero, negative or NaN
// leaves the grid with no cells.
MotionFieldGrid::MotionFieldGrid(const Vec3& bmin, const Vec3& bmax, float cellSize)
    : _origin(bmin - Vec3(cellSize * 0.5f, 0.0f, cellSize * 0.5f)), _extent(bmax), _cellSize(cellSize) {
    if (!(cellSize > 0.0f)) {
        return;
    }
    // Columns and rows step from the origin while below the extent; the extent then moves out to the
    // edge of the last whole cell.
    float x = _origin.x;
    // For example, with bmin.x 0, bmax.x 10 and cell 6, the origin is −3 and columns start at −3,
    // 3 and 9. That makes 3 columns, and the extent becomes 15.
    for (; x < _extent.x; x += cellSize) {
        ++_columns;
    }
    float z = _origin.z;
    for (; z < _extent.z; z += cellSize) {
        ++_rows;
    }
    _extent.x = x;
    _extent.z = z;
    _cells.resize(static_cast<std::size_t>(_columns) * _rows);
    // One bit per cell, rounded up to whole 64-bit words, all clear.
    _occupied.assign((_cells.size() + 63) / 64, 0);
    for (unsigned column = 0; column < _columns; ++column) {
        for (unsigned row = 0; row < _rows; ++row) {
            MotionFieldCell& cell = _cells[column * _rows + row];
            cell.index = column * _rows + row;
            // Cell boxes are flat, with y zero; only x and z count.
            cell.min = Vec3(_origin.x + column * cellSize, 0.0f, _origin.z + row * cellSize);
            cell.max = cell.min + Vec3(cellSize, 0.0f, cellSize);
        }
    }
}

MotionFieldGrid::~MotionFieldGrid() {
    for (MotionFieldCell& cell : _cells) {
        // Obstacles that outlive the grid are left with no cell instead of one pointing into freed
        // memory.
        for (Obstacle* obstacle : cell.obstacles) {
            obstacle->_cell = nullptr;
        }
    }
}

MotionFieldCell* MotionFieldGrid::GetCell(unsigned column, unsigned row) {
    return column < _columns && row < _rows ? &_cells[column * _rows + row] : nullptr;
}

std::optional<MotionFieldGrid::CellCoordinates> MotionFieldGrid::CellAt(const Vec3& p) const {
    // Half-open box: a point on the far edge, or one with a NaN coordinate, is outside.
    if (!(p.x >= _origin.x && p.x < _extent.x && p.z >= _origin.z && p.z < _extent.z)) {
        return std::nullopt;
    }
    // Rounding may still put a point just below the extent one past the end.
    const auto column = std::min(static_cast<unsigned>((p.x - _origin.x) / _cellSize), _columns - 1);
    const auto row = std::min(static_cast<unsigned>((p.z - _origin.z) / _cellSize), _rows - 1);
    return CellCoordinates{column, row};
}

void MotionFieldGrid::Register(Obstacle* obstacle) {
    const Vec3* position = obstacle != nullptr ? obstacle->GetPosition() : nullptr;
    if (position == nullptr) {
        return;
    }
    // A position off the grid changes nothing, so the obstacle stays listed in the cell it had.
    const auto at = CellAt(*position);
    if (!at) {
        return;
    }
    MotionFieldCell* cell = &_cells[at->column * _rows + at->row];
    // Staying in the same cell keeps the obstacle's place in that cell's list.
    if (cell == obstacle->_cell) {
        return;
    }
    Leave(obstacle);
    const auto index = static_cast<std::size_t>(cell - _cells.data());
    // The bit is set here and cleared only by UpdateMotionFields.
    _occupied[index / 64] |= std::uint64_t{1} << (index % 64);
    cell->obstacles.push_back(obstacle);
    obstacle->_cell = cell;
}

bool MotionFieldGrid::Owns(const MotionFieldCell* cell) const {
    // std::less_equal gives a total order on pointers, so a cell pointer from another grid
    // compares with a defined result, unlike plain <=.
    const std::less_equal<const MotionFieldCell*> notAfter;
    return cell != nullptr && !_cells.empty() && notAfter(_cells.data(), cell) &&
           notAfter(cell, &_cells.back());
}

void MotionFieldGrid::Unregister(Obstacle* obstacle) {
    // A cell pointer from another grid is ignored, and the obstacle stays there.
    if (obstacle != nullptr && Owns(obstacle->_cell)) {
        Leave(obstacle);
    }
}

void MotionFieldGrid::Leave(Obstacle* obstacle) {
    MotionFieldCell* cell = obstacle->_cell;
    if (cell == nullptr) {
        return;
    }
    std::erase(cell->obstacles, obstacle);
    if (cell->obstacles.empty()) {
        // An emptied cell's motion drops to zero at once; its occupied bit stays until the next
        // UpdateMotionFields.
        cell->motion = Vec3();
    }
    obstacle->_cell = nullptr;
}

std::vector<const MotionFieldCell*> MotionFieldGrid::GetOccupied() const {
    std::vector<const MotionFieldCell*> occupied;
    for (std::size_t word = 0; word < _occupied.size(); ++word) {
        // bits &= bits − 1 clears the lowest set bit and countr_zero finds its index, so bits
        // 0b1010 in word 0 visit cells 1 and then 3.
        for (std::uint64_t bits = _occupied[word]; bits != 0; bits &= bits - 1) {
            const MotionFieldCell& cell =
                _cells[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
            // Cells emptied since the last UpdateMotionFields still have their bit set.
            if (!cell.obstacles.empty()) {
                occupied.push_back(&cell);
            }
        }
    }
    return occupied;
}

void MotionFieldGrid::UpdateMotionFields() {
    for (std::size_t word = 0; word < _occupied.size(); ++word) {
        for (std::uint64_t bits = _occupied[word]; bits != 0; bits &= bits - 1) {
            const int bit = std::countr_zero(bits);
            MotionFieldCell& cell = _cells[word * 64 + static_cast<std::size_t>(bit)];
            if (cell.obstacles.empty()) {
                // Clearing the stale bit here leaves the loop intact, because the loop walks a
                // copy of the word.
                _occupied[word] &= ~(std::uint64_t{1} << bit);
                continue;
            }
            // The motion is the sum of the cell's velocities, not their mean.
            cell.motion = Vec3();
            for (const Obstacle* obstacle : cell.obstacles) {
                cell.motion += obstacle->GetVelocity();
            }
        }
    }
}

bool MotionFieldGrid::CellsAround(const Vec3& point, float range, unsigned& c0, unsigned& c1, unsigned& r0,
                                  unsigned& r1) const {
    // The outputs are left unchanged whenever this returns false.
    if (_columns == 0 || _rows == 0 || !(range >= 0.0f)) {
        return false;
    }
    const auto clampIndex = [this](float offset, unsigned count) {
        // Finds the cell of an offset from the origin, clamped into the grid, so a square lying
        // partly outside still yields the cells it overlaps.
        const float cell = std::floor(offset / _cellSize);
        return static_cast<unsigned>(std::clamp(cell, 0.0f, static_cast<float>(count - 1)));
    };
    const float x0 = point.x - range - _origin.x;
    const float x1 = point.x + range - _origin.x;
    const float z0 = point.z - range - _origin.z;
    const float z1 = point.z + range - _origin.z;
    const float width = _extent.x - _origin.x;
    const float depth = _extent.z - _origin.z;
    // With origin −3 and cell 6, point x 4 and range 2 give offsets 5 and 9, so columns 0 through
    // 1, both inclusive.
    if (x1 < 0.0f || z1 < 0.0f || x0 >= width || z0 >= depth) {
        return false;
    }
    c0 = clampIndex(x0, _columns);
    c1 = clampIndex(x1, _columns);
    r0 = clampIndex(z0, _rows);
    r1 = clampIndex(z1, _rows);
    return true;
}
