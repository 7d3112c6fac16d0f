#pragma once
// Keeps a vessel off the shore and clear of ships and buoys: a fan of test points probes the free water.

#include <string>
#include <vector>

#include "aimain/vessels/VesselGeometry.h"
#include "aimain/vessels/helm/TestPointBehavior.h"

class EnvironmentVessel;

namespace Core {
class NavPolygon;
}

/// Casts 21 test points on an ellipse around the hull, measures how far each lies from the mesh's
/// boundary edges and from the boxes of nearby ships and buoys, and turns that into a utility over
/// relative yaw. In narrow water it weighs more and caps the speed.
class EnvironmentAvoidanceBehavior : public TestPointBehavior {
public:
    /// Obstacles farther away than this are ignored.
    static constexpr float kProbeRange = 500.0f;

    /// Priority from the configuration ("EnvironmentAvoidanceBehaviorEnabled", "...Priority").
    EnvironmentAvoidanceBehavior(HelmVessel* vessel, EnvironmentVessel* environment);

    /// freeDistance / max(requiredDistance, 20), clamped to [0, 1].
    float TestPointUtility(const TestPoint& testPoint) const override;
    /// Rebuilds the fan and its pieces, then probes.
    void ComputePieces() override;
    /// Probes the water and rewrites the utilities, priority and speed cap of the existing pieces.
    void UpdatePieces() override;
    /// The base description, then obstacles, lines, closest shore and vessel distances (-2.0 when
    /// above 10000), width factor and straight-ahead distance.
    std::string GetDescription() const override;
    /// The pieces, a sphere, label and free-distance line per test point, and the obstacle outlines.
    void DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const override;

    float GetWidthFactor() const { return _widthFactor; }
    float GetStraightAhead() const { return _straightAhead; }
    float GetClosestShore() const { return _closestShore; }
    float GetClosestVessel() const { return _closestVessel; }
    float GetNearestObstacleDistance() const { return _nearestObstacleDistance; }
    int GetLineCount() const { return _lineCount; }
    std::size_t GetDynamicObstacleCount() const { return _obstacles.size(); }
    unsigned GetStraightAheadIndex() const { return _straightAheadIndex; }
    IvPPiece* GetSpeedCapPiece() const { return _speedCapPiece; }

private:
    void UpdateWidthFactor(float previousStraightAhead);
    void SetSpeedCap(float cap);
    /// Places the fan at that scale around the vessel, no test point nearer to its centre than
    /// `leastReach`; with `reset`, every free distance starts afresh.
    void PlaceTestPoints(float scale, bool reset = true, float leastReach = 0.0f);
    /// How far the fan reaches, in hull lengths and widths.
    float FanScale() const;
    /// How far the fan reaches when it looks for the shore.
    float ShoreFanScale() const;
    void ProbeObstacles();
    void ProbeShore();
    void ProcessSegment(const OrloMathLib::Vec3& p0, const OrloMathLib::Vec3& p1, bool shore);
    void SetPieceValues();

    EnvironmentVessel* _environment;
    float _nearestObstacleDistance;
    float _straightAhead;
    float _widthFactor = 1.0f;
    /// Rectangles (grown by the margin) of the ships and buoys near the vessel at the last update.
    std::vector<VesselGeometry::BoxCorners> _obstacles;
    int _lineCount = 0;
    float _closestShore;
    float _closestVessel;
    /// Search scratch: polygons queued in the walk over the mesh, and the stamp marking visited ones.
    std::vector<const Core::NavPolygon*> _walk;
    std::vector<unsigned> _visited;
    unsigned _stamp = 0;
};
