#pragma once
// A person in the water who swims to the rescuer when it comes near and calls for help.

#include <cstdint>

#include "aimain/crowd/NPC.h"

namespace Core {
class HeightLookupComponent;
}

/// A drowning person floating on the water surface: swims toward the rescue point (the crowd mesh's
/// point nearest the person, on the crowd main's parent object) when it is within three times the
/// near range, calls for help further out, and counts as rescued after the rescuer stayed near.
class DrowningNPC : public NPC {
public:
    explicit DrowningNPC(Core::I3DObject* object);

    void Init() override;
    void PreUpdate(float dt) override;
    bool Update(float dt) override;
    void Teleport(const OrloMathLib::Vec3& position) override;
    /// Faces along the swimming direction, tilted along the water surface while swimming.
    void SetTransform(const OrloMathLib::Vec3& position, const OrloMathLib::Vec3& heading) override;
    /// 12 swimming; else 11 calling (between the swim and call ranges), 10 otherwise.
    int GetAnimationState() override;

    /// The point the person swims to this frame (world).
    OrloMathLib::Vec3 RescuePoint() const;
    bool IsRescued() const { return _rescued; }
    bool IsSwimming() const { return (_motionFlags & kSwimming) != 0; }
    float GetNearRangeSquared() const { return _nearRangeSquared; }
    float GetSwimRangeSquared() const { return _swimRangeSquared; }
    float GetCallRangeSquared() const { return _callRangeSquared; }
    float GetSwimSpeed() const { return _swimSpeed; }
    float GetMeshSize() const { return _meshSize; }
    float GetDistanceSquared() const { return _distanceSquared; }
    Core::HeightLookupComponent* GetLinkedHeightLookup() const { return _linkedHeightLookup; }

protected:
    void OnLinked(Core::Component* component) override;
    void OnUnlinked(Core::Component* component) override;

private:
    /// True once the rescuer has been within the near range for longer than the rescue time.
    bool NearTest(bool near);
    /// Asks the height lookup for the box around the position the person samples.
    void RequestHeights();
    float WaterHeight(float x, float z) const;

    float _nearRangeSquared = 100.0f;
    float _swimRangeSquared = 900.0f;
    float _callRangeSquared = 3600.0f;
    float _swimSpeed = 0.725f;
    float _meshSize = 0.0f;
    bool _rescued = false;
    bool _nearTimerRunning = false;
    std::int64_t _nearSince = 0;
    float _rescueTime = 5000.0f;
    float _distanceSquared = -1.0f;
    float _velocityTrackingRate = 100.0f;
    Core::HeightLookupComponent* _heightLookup = nullptr;        // owned by the component list
    Core::HeightLookupComponent* _linkedHeightLookup = nullptr;  // not owned
};
