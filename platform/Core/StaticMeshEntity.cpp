/*
 * A scene object with a local bounding box that reports its world-space box and keeps a grid index
 * informed. Pose or box changes mark it moved in the index, and destruction removes it.
 */
#include "Core/StaticMeshEntity.h"

#include <algorithm>

#include "Core/EntityGridIndex.h"

namespace Core {

using OrloMathLib::Vec3;

StaticMeshEntity::StaticMeshEntity(const std::string& name, const BoundingBox& localBox,
                                   const OrloMathLib::Vec3d& position, float yaw)
    : SceneObject(name, position, yaw), _localBox(localBox) {}

StaticMeshEntity::~StaticMeshEntity() {
    if (_index) {
        _index->Remove(this);
    }
}

BoundingBox StaticMeshEntity::GetBB(MeshType /*state*/, bool local) const {
    return local ? _localBox : GetBoundingBox();
}

BoundingBox StaticMeshEntity::GetBoundingBox() const {
    const OrloMathLib::Matrix world = World();
    // Both ends start at the transformed min corner, and the loop adds the other seven corners.
    // The result is the axis-aligned box around the rotated local box.
    BoundingBox box{world.TransformPoint(_localBox.min), world.TransformPoint(_localBox.min)};
    for (int corner = 1; corner < 8; ++corner) {
        const Vec3 local{(corner & 1) ? _localBox.max.x : _localBox.min.x,
                         (corner & 2) ? _localBox.max.y : _localBox.min.y,
                         (corner & 4) ? _localBox.max.z : _localBox.min.z};
        const Vec3 p = world.TransformPoint(local);
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

void StaticMeshEntity::SetLocalBB(const BoundingBox& localBox) {
    _localBox = localBox;
    // A new box is reported like a pose change, so the index learns that the entity moved.
    OnPoseChanged();
}

void StaticMeshEntity::OnPoseChanged() {
    if (_index) {
        _index->MarkMoved(this);
    }
}

}  // namespace Core
