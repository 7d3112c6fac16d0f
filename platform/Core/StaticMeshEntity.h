#pragma once
// Scene objects with a mesh and a bounding box: ships, buoys, icebergs, quays.

#include "Core/SceneObject.h"

namespace Core {

class EntityGridIndex;

/// Minimum and maximum corners of an axis-aligned box.
struct BoundingBox {
    OrloMathLib::Vec3 min;
    OrloMathLib::Vec3 max;
};

/// Which of the entity's meshes a box is asked for; the stand-in host keeps one.
enum class MeshType { Default = 0 };

/// A scene object with a mesh box given in its own frame (x across, y up, z along its facing).
class StaticMeshEntity : public SceneObject {
public:
    StaticMeshEntity(const std::string& name, const BoundingBox& localBox,
                     const OrloMathLib::Vec3d& position = {}, float yaw = 0.0f);
    ~StaticMeshEntity() override;

    /// The box in the entity's own frame when local is true, else the world-space box.
    BoundingBox GetBB(MeshType state, bool local) const;
    /// World-space axis-aligned box around the rotated mesh box.
    BoundingBox GetBoundingBox() const;
    void SetLocalBB(const BoundingBox& localBox);

protected:
    void OnPoseChanged() override;

private:
    friend class EntityGridIndex;
    BoundingBox _localBox;
    EntityGridIndex* _index = nullptr;
};

}  // namespace Core
