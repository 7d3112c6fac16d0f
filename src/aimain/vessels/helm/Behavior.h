#pragma once
// Base of the helm's behaviours: one objective stated as preference pieces over (relative yaw, speed).

#include <memory>
#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

class HelmVessel;
class IvPPiece;

namespace CoreFramework {
class DebugRenderer;
}

/// One objective of the helm. It owns its pieces; the solver weights them by the priority.
class Behavior {
public:
    explicit Behavior(HelmVessel* vessel);
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;
    virtual ~Behavior();

    /// Draws the pieces and a label near the vessel; extra lifts the label.
    virtual void DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const;
    /// "class <name>(cov %.1lf, %i pieces, priority %.1lf, enabled)" (or "disabled)").
    virtual std::string GetDescription() const;
    /// Refreshes the pieces before a solve; by default rebuilds them from scratch.
    virtual void UpdatePieces();
    virtual void ComputePieces();

    /// enabled and priority (and the base priority) from the vessel's configuration.
    void ReadSettings(int enabledKey, int priorityKey);

    /// Appends a piece with utility valueAtLowCorner at (yawLow, speedLow) and the given slopes.
    void AddLinearPiece(float yawLow, float yawHigh, float speedLow, float speedHigh, float yawSlope,
                        float speedSlope, float valueAtLowCorner);
    /// Appends a piece given by its value at the low corner and its rises across each interval. A yaw
    /// interval leaving [-pi, pi] is wrapped around, split in two where it crosses +-pi.
    void AddPiece(float yawLow, float yawHigh, float speedLow, float speedHigh, float valueAtLowCorner,
                  float yawRise, float speedRise);
    /// Takes ownership of a piece and appends it.
    void TakePiece(IvPPiece* piece);
    /// Deletes every piece.
    void ClearPieces();
    const std::vector<IvPPiece*>& GetPieces() const { return _pieces; }

    HelmVessel* GetVessel() const { return _vessel; }
    float GetPriority() const { return _priority; }
    void SetPriority(float priority) { _priority = priority; }
    float GetBasePriority() const { return _basePriority; }
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsFinished() const { return _finished; }
    void SetFinished(bool finished) { _finished = finished; }
    /// The behaviour that takes this one's place in the helm once it is finished (deleted with this one
    /// when it never does).
    Behavior* GetSuccessor() const { return _successor.get(); }
    void SetSuccessor(std::unique_ptr<Behavior> successor) { _successor = std::move(successor); }
    std::unique_ptr<Behavior> TakeSuccessor() { return std::move(_successor); }

protected:
    /// The drawing shared by every behaviour: its pieces around the vessel and its description as a
    /// label, placed by labelSide (across) and labelHeight (up), tinted by colour.
    void DrawPiecesAndLabel(CoreFramework::DebugRenderer* renderer, float labelSide, float labelHeight,
                            const OrloMathLib::Vec4& colour) const;

    HelmVessel* _vessel;
    std::vector<IvPPiece*> _pieces;
    float _priority = 1.0f;
    float _basePriority = 1.0f;
    bool _enabled = true;
    bool _finished = false;
    std::unique_ptr<Behavior> _successor;
};
