#pragma once
// Base of the behaviours that probe the water around the hull through a fan of test points.

#include <vector>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/vessels/helm/Behavior.h"

/// One probe of the fan: where it sits on the hull ellipse, where it is now and how much room it has.
struct TestPoint {
    float freeDistance = 0.0f;      ///< to the nearest obstacle; -1 when cut off from the vessel
    float requiredDistance = 0.0f;  ///< at which the test point counts as fully free
    float localX = 0.0f;
    float localY = 0.0f;
    float localZ = 0.0f;
    OrloMathLib::Vec3 worldPosition;
    IvPPiece* leftPiece = nullptr;   ///< not owned: the behaviour's piece list owns it
    IvPPiece* rightPiece = nullptr;  ///< not owned
};

/// A behaviour whose utilities come from its test points; the subclass says what a test point is worth.
class TestPointBehavior : public Behavior {
public:
    TestPointBehavior(HelmVessel* vessel, float priority, float initialDistance);
    ~TestPointBehavior() override;

    /// The utility of one test point, in [0, 1].
    virtual float TestPointUtility(const TestPoint& testPoint) const = 0;

    const std::vector<TestPoint*>& GetTestPoints() const { return _testPoints; }

protected:
    void ClearTestPoints();

    std::vector<TestPoint*> _testPoints;  ///< owned, from the most negative to the most positive angle
    unsigned _straightAheadIndex = 0;
    float _initialDistance;
    IvPPiece* _speedCapPiece = nullptr;  ///< not owned: lives in the piece list
};
