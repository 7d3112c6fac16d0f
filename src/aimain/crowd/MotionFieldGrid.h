#pragma once
// The crowd's uniform grid of obstacles, with the summed velocity (motion field) of each cell.

#include <cstdint>
#include <optional>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

class Obstacle;

/// One square of the motion-field grid: the obstacles standing in it and their summed velocity.
struct MotionFieldCell {
    /// Key of the cell: column × rows + row, unique over the whole grid.
    unsigned index = 0;
    /// Sum of the velocities of the obstacles in the cell, refreshed every frame while occupied.
    OrloMathLib::Vec3 motion;
    /// In registration order (not owned).
    std::vector<Obstacle*> obstacles;
    OrloMathLib::Vec3 min;
    OrloMathLib::Vec3 max;
};

/// Uniform grid over the horizontal extent of a navigation mesh; every obstacle is registered in the
/// cell under its position, so neighbourhood queries look at a few cells instead of every agent.
class MotionFieldGrid {
public:
    struct CellCoordinates {
        unsigned column = 0;
        unsigned row = 0;
    };

    static constexpr float kDefaultCellSize = 6.0f;

    /// Cells of `cellSize` from `bmin` less half a cell in x and z until the first whole cell edge at
    /// or beyond `bmax`; no cells when the size is not positive.
    MotionFieldGrid(const OrloMathLib::Vec3& bmin, const OrloMathLib::Vec3& bmax,
                    float cellSize = kDefaultCellSize);
    MotionFieldGrid(const MotionFieldGrid&) = delete;
    MotionFieldGrid& operator=(const MotionFieldGrid&) = delete;
    /// Releases every obstacle still registered (they no longer point into the grid).
    ~MotionFieldGrid();

    /// Puts the obstacle into the cell under its position; an obstacle outside the grid stays where
    /// it was registered before (or nowhere).
    void Register(Obstacle* obstacle);
    /// Takes the obstacle out of its cell.
    void Unregister(Obstacle* obstacle);
    /// The cell holding the point: origin ≤ p < extent in x and z (half-open, so a point on the far
    /// edge has no cell).
    std::optional<CellCoordinates> CellAt(const OrloMathLib::Vec3& point) const;
    /// Recomputes the motion of every occupied cell, in key order.
    void UpdateMotionFields();
    /// Calls `visit(obstacle)` for the obstacles of every cell touching the square of half-side `range`
    /// around the point (a square covers the circle of that range), cell by cell in key order.
    template <class Visit>
    void ForEachObstacleAround(const OrloMathLib::Vec3& point, float range, Visit&& visit) const {
        unsigned c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        if (!CellsAround(point, range, c0, c1, r0, r1)) {
            return;
        }
        for (unsigned column = c0; column <= c1; ++column) {
            for (unsigned row = r0; row <= r1; ++row) {
                for (Obstacle* obstacle : _cells[column * _rows + row].obstacles) {
                    visit(obstacle);
                }
            }
        }
    }

    unsigned GetColumns() const { return _columns; }
    unsigned GetRows() const { return _rows; }
    MotionFieldCell* GetCell(unsigned column, unsigned row);
    /// The cells holding obstacles, in key order.
    std::vector<const MotionFieldCell*> GetOccupied() const;
    const OrloMathLib::Vec3& GetOrigin() const { return _origin; }
    const OrloMathLib::Vec3& GetExtent() const { return _extent; }
    float GetCellSize() const { return _cellSize; }

    /// Takes the obstacle out of the cell it is in, whichever grid that cell belongs to.
    static void Leave(Obstacle* obstacle);

private:
    /// Whether the cell is one of this grid's.
    bool Owns(const MotionFieldCell* cell) const;
    /// The columns and rows of the cells touching the square of half-side `range` around the point;
    /// false when none do.
    bool CellsAround(const OrloMathLib::Vec3& point, float range, unsigned& c0, unsigned& c1, unsigned& r0,
                     unsigned& r1) const;

    std::vector<MotionFieldCell> _cells;  // column-major: column × rows + row
    /// One bit per cell, set when an obstacle enters it and cleared by the motion fields once it is
    /// empty: they visit only those cells, in key order, without a tree node per occupied cell.
    std::vector<std::uint64_t> _occupied;
    OrloMathLib::Vec3 _origin;
    OrloMathLib::Vec3 _extent;
    float _cellSize;
    unsigned _columns = 0;
    unsigned _rows = 0;
};
