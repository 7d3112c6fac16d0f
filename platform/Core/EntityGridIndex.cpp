/*
 * Indexes static mesh entities in a hash of square horizontal cells keyed by GridCellKey. Each
 * entity has an entry holding its insertion serial and the cell range it is bucketed under. Insert
 * and Remove keep the cells, the entries and the entity's back-pointer in step. MarkMoved only
 * queues an entity; Refresh, run at the start of each Query, re-buckets the queued entities whose
 * range changed. Query gathers candidates from cells or from every entry, orders them by serial,
 * drops duplicates and keeps exact box overlaps.
 */
#include "Core/EntityGridIndex.h"

#include <algorithm>
#include <cmath>

#include "Core/GridCell.h"
#include "Core/StaticMeshEntity.h"

namespace Core {
namespace {

// Boxes covering more cells than this go to a separate list instead of the cells.
constexpr double kMaxCellsPerEntity = 4096.0;

}  // namespace

// A non-positive cell size falls back to 64.
EntityGridIndex::EntityGridIndex(float cellSize) : _cellSize(cellSize > 0.0f ? cellSize : 64.0f) {}

EntityGridIndex::~EntityGridIndex() {
    // Clears each indexed entity's back-pointer so it no longer refers to this index.
    for (auto& [entity, entry] : _entries) {
        entity->_index = nullptr;
    }
}

EntityGridIndex::CellRange EntityGridIndex::RangeOf(const OrloMathLib::Vec2& minXZ,
                                                    const OrloMathLib::Vec2& maxXZ) const {
    // The Vec2's y carries z. GridCellCoordinate clamps each coordinate to ±1e6 cells; with cell
    // size 64, x from 10 to 130 covers cells 0 to 2.
    return {GridCellCoordinate(minXZ.x, _cellSize), GridCellCoordinate(minXZ.y, _cellSize),
            GridCellCoordinate(maxXZ.x, _cellSize), GridCellCoordinate(maxXZ.y, _cellSize)};
}

void EntityGridIndex::Bucket(StaticMeshEntity* entity, const CellRange& range, bool add) {
    // Counted in double so a range of up to 2e6 + 1 cells per side cannot overflow; x 0..2 with z
    // 0..1 gives 6 cells.
    const double cellCount =
        (static_cast<double>(range.x1) - range.x0 + 1) * (static_cast<double>(range.z1) - range.z0 + 1);
    if (cellCount > kMaxCellsPerEntity) {
        // Huge boxes stay out of the cells and are checked by every query.
        if (add) {
            _oversized.push_back(entity);
        } else {
            _oversized.erase(std::remove(_oversized.begin(), _oversized.end(), entity), _oversized.end());
        }
        return;
    }
    for (int x = range.x0; x <= range.x1; ++x) {
        for (int z = range.z0; z <= range.z1; ++z) {
            if (add) {
                _cells[GridCellKey(x, z)].push_back(entity);
                continue;
            }
            const auto cell = _cells.find(GridCellKey(x, z));
            if (cell != _cells.end()) {
                cell->second.erase(std::remove(cell->second.begin(), cell->second.end(), entity),
                                   cell->second.end());
                // Empty cells are erased so the map does not keep growing as entities move.
                if (cell->second.empty()) {
                    _cells.erase(cell);
                }
            }
        }
    }
}

void EntityGridIndex::Insert(StaticMeshEntity* entity) {
    // Null and already-indexed entities are ignored, so a repeated insert never buckets twice.
    if (!entity || _entries.count(entity)) {
        return;
    }
    // An entity sits in at most one index, so it is moved out of its previous one first.
    if (entity->_index) {
        entity->_index->Remove(entity);
    }
    entity->_index = this;
    Entry& entry = _entries[entity];
    // The serial fixes insertion order, which Query's sort restores.
    entry.serial = _nextSerial++;
    const BoundingBox box = entity->GetBoundingBox();
    entry.cells = RangeOf(box.min.XZ(), box.max.XZ());
    Bucket(entity, entry.cells, true);
}

void EntityGridIndex::Remove(StaticMeshEntity* entity) {
    const auto it = _entries.find(entity);
    if (it == _entries.end()) {
        return;
    }
    // Removes by the stored range, not the current box, because the entity may have moved since it
    // was bucketed.
    Bucket(entity, it->second.cells, false);
    _entries.erase(it);
    // Drops any pending move so that Refresh never looks up a removed entity.
    _moved.erase(std::remove(_moved.begin(), _moved.end(), entity), _moved.end());
    entity->_index = nullptr;
}

void EntityGridIndex::MarkMoved(StaticMeshEntity* entity) {
    const auto it = _entries.find(entity);
    // The moved flag keeps an entity from being queued twice between refreshes.
    if (it != _entries.end() && !it->second.moved) {
        it->second.moved = true;
        _moved.push_back(entity);
    }
}

void EntityGridIndex::Refresh() {
    for (StaticMeshEntity* entity : _moved) {
        Entry& entry = _entries[entity];
        const BoundingBox box = entity->GetBoundingBox();
        const CellRange range = RangeOf(box.min.XZ(), box.max.XZ());
        // Re-buckets only when the range changed, so movement inside the same cells costs just the
        // box read.
        if (range.x0 != entry.cells.x0 || range.z0 != entry.cells.z0 || range.x1 != entry.cells.x1 ||
            range.z1 != entry.cells.z1) {
            Bucket(entity, entry.cells, false);
            Bucket(entity, range, true);
            entry.cells = range;
        }
        entry.moved = false;
    }
    _moved.clear();
}

void EntityGridIndex::Query(const OrloMathLib::Vec2& minXZ, const OrloMathLib::Vec2& maxXZ,
                            std::vector<StaticMeshEntity*>& out) {
    out.clear();
    // Pending moves are applied first so the cells match the current boxes.
    Refresh();
    const CellRange range = RangeOf(minXZ, maxXZ);
    const double cellCount =
        (static_cast<double>(range.x1) - range.x0 + 1) * (static_cast<double>(range.z1) - range.z0 + 1);
    std::vector<StaticMeshEntity*> candidates(_oversized);
    // With 10 entries and a 50-cell box, 50 > 40, so every entry is walked; oversized entities are
    // among them, so the copied list is dropped.
    if (cellCount > static_cast<double>(_entries.size()) * 4.0) {
        // A box far larger than the population: walking the entries is cheaper than the cells.
        candidates.clear();
        for (const auto& [entity, entry] : _entries) {
            candidates.push_back(entity);
        }
    } else {
        for (int x = range.x0; x <= range.x1; ++x) {
            for (int z = range.z0; z <= range.z1; ++z) {
                const auto cell = _cells.find(GridCellKey(x, z));
                if (cell != _cells.end()) {
                    candidates.insert(candidates.end(), cell->second.begin(), cell->second.end());
                }
            }
        }
    }
    // Sorting by serial gives insertion order and puts an entity found in several cells next to
    // its copies, so that unique removes them.
    std::sort(candidates.begin(), candidates.end(), [this](StaticMeshEntity* a, StaticMeshEntity* b) {
        return _entries[a].serial < _entries[b].serial;
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (StaticMeshEntity* entity : candidates) {
        const BoundingBox box = entity->GetBoundingBox();
        // Inclusive test on the real box edges, because cell membership only approximates overlap.
        if (box.min.x <= maxXZ.x && box.max.x >= minXZ.x && box.min.z <= maxXZ.y && box.max.z >= minXZ.y) {
            out.push_back(entity);
        }
    }
}

}  // namespace Core
