#pragma once
// A compact grid of the crowd's positions for finding an NPC's neighbours.

#include <cmath>
#include <cstdint>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

class NPC;

/// Positions of the NPCs on the mesh, sorted by grid cell into one contiguous array, rebuilt when the
/// crowd asks for it after positions changed: a neighbour query reads a few cells of positions instead
/// of walking NPC records scattered in memory.
class NeighbourGrid {
public:
    /// One NPC as the grid keeps it (seen from above).
    struct Entry {
        float x;
        float z;
        NPC* npc;
    };

    /// Cells are at least this wide; wider on large meshes so the grid keeps at most kMaxCells.
    static constexpr float kMinCellSize = 4.0f;
    static constexpr std::size_t kMaxCells = 1u << 16;

    /// Lays the cells over the horizontal extent of a mesh (nothing is stored yet).
    void Layout(const OrloMathLib::Vec3& bmin, const OrloMathLib::Vec3& bmax);
    /// Sorts the NPCs that stand on the mesh (they have a region) into the cells.
    void Rebuild(const std::vector<NPC*>& npcs);
    /// Calls `visit(entry)` for every NPC whose position lies strictly within the square of half-side
    /// `half` around (x, z), cell by cell.
    template <class Visit>
    void ForEachInSquare(float x, float z, float half, Visit&& visit) const {
        if (_columns == 0) {
            return;
        }
        const int c0 = ColumnOf(x - half);
        const int c1 = ColumnOf(x + half);
        const int r0 = RowOf(z - half);
        const int r1 = RowOf(z + half);
        for (int column = c0; column <= c1; ++column) {
            const std::size_t base = static_cast<std::size_t>(column) * _rows;
            const std::uint32_t begin = _cellStart[base + r0];
            const std::uint32_t end = _cellStart[base + r1 + 1];
            for (std::uint32_t i = begin; i < end; ++i) {
                const Entry& entry = _entries[i];
                if (std::fabs(entry.x - x) < half && std::fabs(entry.z - z) < half) {
                    visit(entry);
                }
            }
        }
    }

    std::size_t GetCount() const { return _entries.size(); }
    float GetCellSize() const { return _cellSize; }

private:
    int ColumnOf(float x) const { return Clamp((x - _originX) * _inverseCellSize, _columns); }
    int RowOf(float z) const { return Clamp((z - _originZ) * _inverseCellSize, _rows); }
    /// Cell index of an offset in cells, positions beyond the mesh going to the border cells.
    static int Clamp(float cells, int count) {
        if (!(cells > 0.0f)) {
            return 0;
        }
        return cells >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(cells);
    }
    std::size_t CellOf(float x, float z) const {
        return static_cast<std::size_t>(ColumnOf(x)) * _rows + static_cast<std::size_t>(RowOf(z));
    }

    float _originX = 0.0f;
    float _originZ = 0.0f;
    float _cellSize = kMinCellSize;
    float _inverseCellSize = 1.0f / kMinCellSize;
    int _columns = 0;
    int _rows = 0;
    /// Rows of a column are contiguous, so a column's run of cells is one range of `_entries`.
    std::vector<std::uint32_t> _cellStart;
    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _cellOfEntry;  // scratch of Rebuild
};
