/*
 * Answers neighbour queries on a navigation-mesh edge from its two side polygons; side 1 is null
 * on the outline.
 */
#include "Core/NavEdge.h"

#include "Core/NavPolygon.h"

namespace Core {

NavEdge::NavEdge(const Vec3& start, const Vec3& end)
    : _vertices{start, end}, _length((end - start).Length()), _width(_length), _point((start + end) * 0.5f) {}

NavPolygon* NavEdge::GetOtherPolygon(const NavPolygon* polygon) const {
    if (polygon == nullptr) {
        return nullptr;
    }
    if (_sides[0] == polygon) {
        return _sides[1];
    }
    if (_sides[1] == polygon) {
        return _sides[0];
    }
    return nullptr;
}

NavRegion* NavEdge::GetOtherNavRegion(const NavRegion* region) const {
    for (NavPolygon* side : _sides) {
        // Returns the region of the first non-null side whose region differs; with both sides in
        // `region`, null.
        if (side != nullptr && side->GetRegion() != region) {
            return side->GetRegion();
        }
    }
    return nullptr;
}

bool NavEdge::IsEntrance() const {
    return _sides[0] != nullptr && _sides[1] != nullptr && _sides[0]->GetRegion() != _sides[1]->GetRegion();
}

}  // namespace Core
