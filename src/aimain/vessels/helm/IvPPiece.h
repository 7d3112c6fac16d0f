#pragma once
// One piece of a helm behaviour's preference: a box over (relative yaw, speed) with a linear utility.

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/vessels/HelmAction.h"

class IvPSolver;

namespace CoreFramework {
class DebugRenderer;
}

/// An axis-aligned box of the action space carrying utility yawSlope * yaw + speedSlope * speed + offset.
class IvPPiece {
public:
    /// Widths and slopes below this count as zero; boxes must overlap by more than this to combine.
    static constexpr float kTolerance = 1e-6f;

    IvPPiece(float yawLow_, float yawHigh_, float speedLow_, float speedHigh_, float yawSlope_,
             float speedSlope_, float offset_)
        : yawLow(yawLow_),
          yawHigh(yawHigh_),
          speedLow(speedLow_),
          speedHigh(speedHigh_),
          yawSlope(yawSlope_),
          speedSlope(speedSlope_),
          offset(offset_) {}
    /// The box where combined and piece overlap, with combined's utility plus weight times piece's.
    IvPPiece(const IvPPiece& combined, const IvPPiece& piece, float weight)
        : yawLow(combined.yawLow > piece.yawLow ? combined.yawLow : piece.yawLow),
          yawHigh(combined.yawHigh < piece.yawHigh ? combined.yawHigh : piece.yawHigh),
          speedLow(combined.speedLow > piece.speedLow ? combined.speedLow : piece.speedLow),
          speedHigh(combined.speedHigh < piece.speedHigh ? combined.speedHigh : piece.speedHigh),
          yawSlope(combined.yawSlope + weight * piece.yawSlope),
          speedSlope(combined.speedSlope + weight * piece.speedSlope),
          offset(combined.offset + weight * piece.offset) {}
    IvPPiece(const IvPPiece&) = default;
    IvPPiece& operator=(const IvPPiece&) = default;
    virtual ~IvPPiece() = default;

    /// One step of the solver's search: combines this piece into combined and either evaluates the
    /// result (innermost behaviour) or expands the next behaviour inwards. False when they miss.
    virtual bool CombineInto(const IvPPiece& combined, int index, IvPSolver& solver, float weight) const;
    /// At the innermost behaviour (index 0) evaluates the complete combination piece and returns true.
    virtual bool EvaluateLeaf(const IvPPiece& piece, int index, IvPSolver& solver) const;
    /// Samples the utility as spheres around the vessel (position, yaw) tinted by colour.
    virtual void DebugDraw(CoreFramework::DebugRenderer* renderer, const OrloMathLib::Vec3& vesselPosition,
                           float vesselYaw, const OrloMathLib::Vec4& colour) const;

    /// True when the boxes overlap by more than 1e-6 on both axes.
    static bool Intersects(const IvPPiece& a, const IvPPiece& b) {
        return b.speedHigh > a.speedLow + kTolerance && a.speedHigh > b.speedLow + kTolerance &&
               b.yawHigh > a.yawLow + kTolerance && a.yawHigh > b.yawLow + kTolerance;
    }
    /// The best action inside the box: per axis the bound the slope points to, the middle when flat.
    HelmAction ArgMax() const;
    float Evaluate(float yaw, float speed) const { return yawSlope * yaw + speedSlope * speed + offset; }
    float Area() const;
    /// Makes the utility a ramp over yaw from valueAtLow to valueAtHigh, flat in speed.
    void SetYawRamp(float valueAtLow, float valueAtHigh);
    /// Bounds inside the action space and both widths above 1e-6.
    bool IsValid() const;
    /// Whether (yaw, speed) lies strictly inside the box.
    bool ContainsStrictly(float yaw, float speed) const {
        return yawLow < yaw && yaw < yawHigh && speedLow < speed && speed < speedHigh;
    }

    float yawLow;
    float yawHigh;
    float speedLow;
    float speedHigh;
    float yawSlope;
    float speedSlope;
    float offset;
};

/// Stands in for every disabled behaviour: utility 0.5 over yaw [-pi, pi] and speed [0, 100].
extern const IvPPiece NeutralPiece;
