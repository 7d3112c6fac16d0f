#pragma once
// The pattern every surface display of a whale follows, with each display's own depths and code.

#include "aimain/animals/State.h"

class AIAgentWhale;

namespace WhaleStates {

/// Depths (relative to seaLevel), animation code and entry animationLength of one display.
struct DisplayShape {
    int code = 0;
    /// targetDepth set by Enter, and the one Execute keeps (pectoral slaps aim higher once there).
    float entryDepth = 0.0f;
    float executeDepth = 0.0f;
    /// Above this the whale is too high for the display.
    float bandTop = 0.0f;
    /// animationLength set by Enter; negative leaves it unchanged.
    float animationLength = -1.0f;
    /// Rising from below waits until the whale swims at cruising speed again (pectoral slap).
    bool risesAtCruisingSpeed = false;
    /// Ends as soon as it is too high with its code set, finished or not (breach).
    bool endsWhenTooHigh = false;
};

/// A display: rise into the band under the surface, stop, play the display once, swim on.
class SurfaceDisplay : public State<AIAgentWhale> {
public:
    void Enter(AIAgentWhale& whale) override;
    void Execute(AIAgentWhale& whale) override;
    void Exit(AIAgentWhale& whale) override;
    const DisplayShape& GetShape() const { return _shape; }

protected:
    explicit SurfaceDisplay(const DisplayShape& shape) : _shape(shape) {}
    ~SurfaceDisplay() = default;

private:
    DisplayShape _shape;
};

}  // namespace WhaleStates
