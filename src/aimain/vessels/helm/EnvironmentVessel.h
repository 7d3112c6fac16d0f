#pragma once
// The vessel as environment avoidance sees it: hull size, braking, the water ahead, the mesh and orders.

namespace Core {
class I3DObject;
class NavMesh;
class NavPolygon;
}  // namespace Core

/// What environment avoidance reads besides the helm's view. The vessel agent provides it; tests use
/// their own.
class EnvironmentVessel {
public:
    virtual ~EnvironmentVessel() = default;

    virtual float GetLength() const = 0;
    virtual float GetWidth() const = 0;
    virtual float GetDraught() const = 0;
    virtual float GetMaxDeceleration() const = 0;

    /// Narrowest water across the direction of travel along the path, between offset and offset +
    /// lookAhead ahead of the vessel. False without a path follower; the largest float when the path
    /// says nothing about that stretch.
    virtual bool GetFreeWidthAhead(float offset, float lookAhead, float& width) const = 0;
    /// The navigation mesh, and the polygon the path follower holds the vessel in (either may be null).
    virtual const Core::NavMesh* GetNavMesh() const = 0;
    virtual const Core::NavPolygon* GetPathPolygon() const = 0;
    virtual bool HasCommandHandler() const = 0;
    /// The vessel's own scene object, never an obstacle to itself.
    virtual const Core::I3DObject* GetVesselObject() const = 0;
};
