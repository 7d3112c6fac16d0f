#pragma once
// A vessel for environment-avoidance tests: the helm's fake plus hull size, water ahead and a mesh.

#include <cfloat>

#include "FakeHelmVessel.h"
#include "aimain/vessels/helm/EnvironmentVessel.h"

/// Hull size, braking, the free width the path reports and the mesh, all set by hand.
class FakeEnvironmentVessel : public FakeHelmVessel, public EnvironmentVessel {
public:
    float GetLength() const override { return length; }
    float GetWidth() const override { return width; }
    float GetDraught() const override { return draught; }
    float GetMaxDeceleration() const override { return maxDeceleration; }
    bool GetFreeWidthAhead(float offset, float lookAhead, float& widthAhead) const override {
        askedOffset = offset;
        askedLookAhead = lookAhead;
        widthAhead = freeWidth;
        return hasPathFollower;
    }
    const Core::NavMesh* GetNavMesh() const override { return mesh; }
    const Core::NavPolygon* GetPathPolygon() const override { return pathPolygon; }
    bool HasCommandHandler() const override { return hasCommandHandler; }
    const Core::I3DObject* GetVesselObject() const override { return object; }

    float length = 30.0f;
    float width = 6.0f;
    float draught = 1.1f;
    float maxDeceleration = 0.2f;
    float freeWidth = FLT_MAX;
    const Core::NavMesh* mesh = nullptr;
    const Core::NavPolygon* pathPolygon = nullptr;
    bool hasCommandHandler = true;
    const Core::I3DObject* object = nullptr;
    mutable float askedOffset = 0.0f;
    mutable float askedLookAhead = 0.0f;
};
