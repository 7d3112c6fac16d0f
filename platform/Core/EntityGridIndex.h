#pragma once
// Grid index of static mesh entities for horizontal box queries.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class StaticMeshEntity;

/// Buckets entities by the grid cells their world box covers; moved entities are re-bucketed
/// lazily at the next query.
class EntityGridIndex {
public:
    explicit EntityGridIndex(float cellSize = 64.0f);
    EntityGridIndex(const EntityGridIndex&) = delete;
    EntityGridIndex& operator=(const EntityGridIndex&) = delete;
    ~EntityGridIndex();

    void Insert(StaticMeshEntity* entity);
    void Remove(StaticMeshEntity* entity);
    void MarkMoved(StaticMeshEntity* entity);
    /// Entities whose world box overlaps the horizontal box [minXZ, maxXZ], in insertion order.
    void Query(const OrloMathLib::Vec2& minXZ, const OrloMathLib::Vec2& maxXZ,
               std::vector<StaticMeshEntity*>& out);

private:
    struct CellRange {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    };
    struct Entry {
        std::uint64_t serial = 0;
        CellRange cells;
        bool moved = false;
    };

    CellRange RangeOf(const OrloMathLib::Vec2& minXZ, const OrloMathLib::Vec2& maxXZ) const;
    void Bucket(StaticMeshEntity* entity, const CellRange& range, bool add);
    void Refresh();

    float _cellSize;
    std::uint64_t _nextSerial = 0;
    std::unordered_map<std::int64_t, std::vector<StaticMeshEntity*>> _cells;
    std::unordered_map<StaticMeshEntity*, Entry> _entries;
    std::vector<StaticMeshEntity*> _moved;
    std::vector<StaticMeshEntity*> _oversized;
};

}  // namespace Core
