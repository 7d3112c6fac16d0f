#include "aimain/crowd/NeighbourGrid.h"

#include <algorithm>

#include "aimain/crowd/NPC.h"

using OrloMathLib::Vec3;

void NeighbourGrid::Layout(const Vec3& bmin, const Vec3& bmax) {
    const float width = std::max(bmax.x - bmin.x, 0.0f);
    const float depth = std::max(bmax.z - bmin.z, 0.0f);
    _cellSize = std::max(kMinCellSize, std::sqrt(width * depth / static_cast<float>(kMaxCells)));
    _inverseCellSize = 1.0f / _cellSize;
    _originX = bmin.x;
    _originZ = bmin.z;
    _columns = static_cast<int>(width * _inverseCellSize) + 1;
    _rows = static_cast<int>(depth * _inverseCellSize) + 1;
    _cellStart.assign(static_cast<std::size_t>(_columns) * _rows + 1, 0);
    _entries.clear();
}

void NeighbourGrid::Rebuild(const std::vector<NPC*>& npcs) {
    _entries.clear();
    if (_columns == 0) {
        return;
    }
    std::fill(_cellStart.begin(), _cellStart.end(), 0u);
    _cellOfEntry.clear();
    // Counting sort: the count of each cell, then running starts, then the entries in place.
    for (const NPC* npc : npcs) {
        if (npc->GetCurrentRegion() == nullptr) {
            continue;
        }
        const Vec3& p = npc->GetPosition();
        const std::size_t cell = CellOf(p.x, p.z);
        _cellOfEntry.push_back(static_cast<std::uint32_t>(cell));
        ++_cellStart[cell + 1];
    }
    for (std::size_t i = 1; i < _cellStart.size(); ++i) {
        _cellStart[i] += _cellStart[i - 1];
    }
    _entries.resize(_cellOfEntry.size());
    std::size_t listed = 0;
    for (NPC* npc : npcs) {
        if (npc->GetCurrentRegion() == nullptr) {
            continue;
        }
        const Vec3& p = npc->GetPosition();
        // _cellStart[cell] is the next free slot of the cell while filling; it ends at the cell's end.
        _entries[_cellStart[_cellOfEntry[listed++]]++] = Entry{p.x, p.z, npc};
    }
    // Every start moved to its cell's end, which is the next cell's start: shift back by one cell.
    for (std::size_t i = _cellStart.size() - 1; i > 0; --i) {
        _cellStart[i] = _cellStart[i - 1];
    }
    _cellStart[0] = 0;
}
