#pragma once
// Base types of the dynamics components an actor is built from.

namespace Dynamics {

/// The base type a dynamics component belongs to (only the ones the host fills are named).
enum class DynamicsComponentType : int {
    Motion = 2,  // measured motion: "SpeedOverGround"
    Damage = 5,  // structural state: "Damage" (0 intact .. 1 wrecked)
};

}  // namespace Dynamics
