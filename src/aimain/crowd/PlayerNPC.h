#pragma once
// The figure that stands for the player in the crowd: moved by the player, kept on the walkable mesh.

#include "aimain/crowd/NPC.h"

namespace Core {
class NavEdge;
}

/// The player's own figure: the crowd sees it as a neighbour; the system limits it to walking speed,
/// keeps it on the mesh and out of walls and other people.
class PlayerNPC : public NPC {
public:
    using NPC::NPC;

    static constexpr float kContactRange = 15.0f;

    void Init() override;
    /// Position and facing from the scene object (no detail level, no radius adaptation).
    void PreUpdate(float dt) override;
    /// Follows the object's motion at the slope speed, refusing positions too close to walls or people.
    bool Update(float dt) override;
    /// Back onto the mesh, just inside the nearest wall.
    void Reset() override;
    void Teleport(const OrloMathLib::Vec3& position) override;
    /// Turns the object only on very steep ground; otherwise the player's orientation stays.
    void SetTransform(const OrloMathLib::Vec3& position, const OrloMathLib::Vec3& heading) override;
    int GetAnimationState() override;
    /// Radius and speed values only.
    void SetParameters(const NPCParameters& parameters) override;

    float GetContactRange() const { return _contactRange; }
    const OrloMathLib::Vec3& GetContactPoint() const { return _contactPoint; }
    Core::NavEdge* GetContactEdge() const { return _contactEdge; }

private:
    /// Whether the figure may stand at `_position`: no wall and no other NPC too close.
    bool Accepts();

    float _contactRange = -1.0f;
    Core::NavEdge* _contactEdge = nullptr;
    OrloMathLib::Vec3 _contactPoint;
    /// The object's yaw this frame and last frame: a figure turning on the spot has no step to turn by.
    float _yaw = 0.0f;
    float _previousYaw = 0.0f;
    OrloMathLib::Vec3 _step;
};
