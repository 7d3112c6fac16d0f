/*
 * Holds a behaviour's utility pieces over relative yaw and speed. Derived classes fill them
 * through AddPiece, AddLinearPiece or TakePiece inside ComputePieces. UpdatePieces clears and
 * recomputes them, and the destructor deletes whatever remains. The description gives the pieces'
 * total area as a percentage of the full yaw-speed rectangle, and the debug drawing shows the
 * pieces with that description as a label.
 */
#include "aimain/vessels/helm/Behavior.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "aimain/vessels/helm/HelmGeometry.h"
#include "aimain/vessels/helm/HelmVessel.h"
#include "aimain/vessels/helm/IvPPiece.h"
#include "coreframework/DebugRenderer.h"

using HelmGeometry::kPi;
using HelmGeometry::kTolerance;
using HelmGeometry::kTwoPi;

namespace {

/// "class " and the class name, as the run-time type information names a behaviour's class.
std::string ClassNameOf(const Behavior& behavior) {
    // __cxa_demangle returns a malloc'd buffer, or null with a nonzero status on failure; the
    // mangled name is used then, and free of null does nothing.
    const char* mangled = typeid(behavior).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = "class ";
    name += (status == 0 && demangled != nullptr) ? demangled : mangled;
    std::free(demangled);
    return name;
}

}  // namespace

Behavior::Behavior(HelmVessel* vessel) : _vessel(vessel) {}

Behavior::~Behavior() {
    ClearPieces();
}

void Behavior::DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const {
    // The default label sits straight over the vessel, with no sideways offset, 20 up plus extra.
    DrawPiecesAndLabel(renderer, 0.0f, 20.0f + extra, OrloMathLib::Vec4{0.5f, 0.25f, 1.0f, 1.0f});
}

std::string Behavior::GetDescription() const {
    double area = 0.0;
    for (const IvPPiece* piece : _pieces) {
        area += piece->Area();
    }
    const float maxSpeed = _vessel->GetMaxSpeed();
    // 2pi times maxSpeed is the whole yaw-speed rectangle: with maxSpeed 5 that is 31.4, so pieces
    // of total area 15.7 read 50.0. A zero or negative maxSpeed prints 0 instead of dividing.
    const double coverage = maxSpeed > 0.0f ? area / (static_cast<double>(kTwoPi) * maxSpeed) * 100.0 : 0.0;
    char text[160];
    std::snprintf(text, sizeof(text), "(cov %.1lf, %i pieces, priority %.1lf, %s)", coverage,
                  static_cast<int>(_pieces.size()), static_cast<double>(_priority),
                  _enabled ? "enabled" : "disabled");
    return ClassNameOf(*this) + text;
}

void Behavior::UpdatePieces() {
    // Clearing first keeps last update's pieces from piling up under the new ones.
    ClearPieces();
    ComputePieces();
}

// The base adds nothing, so a plain Behavior stays without pieces.
void Behavior::ComputePieces() {}

void Behavior::ReadSettings(int enabledKey, int priorityKey) {
    _enabled = _vessel->GetConfigurationBool(enabledKey);
    _priority = _vessel->GetConfigurationFloat(priorityKey);
    // The configured priority is also kept as the base, so a derived class can rescale _priority
    // from it at each update.
    _basePriority = _priority;
}

void Behavior::AddLinearPiece(float yawLow, float yawHigh, float speedLow, float speedHigh, float yawSlope,
                              float speedSlope, float valueAtLowCorner) {
    // The offset makes offset + yawSlope*yaw + speedSlope*speed equal valueAtLowCorner at (yawLow,
    // speedLow): value 1, yawSlope 0.5, yawLow -1 and no speed slope give offset 1.5.
    const float offset = valueAtLowCorner - yawSlope * yawLow - speedSlope * speedLow;
    _pieces.push_back(new IvPPiece(yawLow, yawHigh, speedLow, speedHigh, yawSlope, speedSlope, offset));
}

void Behavior::AddPiece(float yawLow, float yawHigh, float speedLow, float speedHigh, float valueAtLowCorner,
                        float yawRise, float speedRise) {
    // An interval without width has no slope (the rise would divide by zero).
    const float yawWidth = yawHigh - yawLow;
    // Rises become slopes: yaw -pi..0 with rise 0.5 gives slope 0.5/pi.
    const float yawSlope = std::fabs(yawWidth) < kTolerance ? 0.0f : yawRise / yawWidth;
    const float speedWidth = speedHigh - speedLow;
    const float speedSlope = std::fabs(speedWidth) < kTolerance ? 0.0f : speedRise / speedWidth;

    // Crossing -pi, e.g. yawLow -4 and yawHigh -2: the part -pi..-2 starts at the value the line
    // reaches at -pi, and the part 2.28..pi (-4 + 2pi) starts at the original low-corner value,
    // both with the same slopes.
    if (yawLow < -kPi && -kPi < yawHigh) {
        AddLinearPiece(-kPi, yawHigh, speedLow, speedHigh, yawSlope, speedSlope,
                       valueAtLowCorner + yawSlope * (-kPi - yawLow));
        AddLinearPiece(yawLow + kTwoPi, kPi, speedLow, speedHigh, yawSlope, speedSlope, valueAtLowCorner);
    } else if (yawLow < kPi && kPi < yawHigh) {
        AddLinearPiece(yawLow, kPi, speedLow, speedHigh, yawSlope, speedSlope, valueAtLowCorner);
        AddLinearPiece(-kPi, yawHigh - kTwoPi, speedLow, speedHigh, yawSlope, speedSlope,
                       valueAtLowCorner + yawSlope * (kPi - yawLow));
    } else if (yawHigh < -kPi) {
        AddLinearPiece(yawLow + kTwoPi, yawHigh + kTwoPi, speedLow, speedHigh, yawSlope, speedSlope,
                       valueAtLowCorner);
    } else if (yawLow > kPi) {
        AddLinearPiece(yawLow - kTwoPi, yawHigh - kTwoPi, speedLow, speedHigh, yawSlope, speedSlope,
                       valueAtLowCorner);
    } else {
        AddLinearPiece(yawLow, yawHigh, speedLow, speedHigh, yawSlope, speedSlope, valueAtLowCorner);
    }
}

// The behaviour deletes the piece in ClearPieces or its destructor, so the caller must not delete
// it.
void Behavior::TakePiece(IvPPiece* piece) {
    _pieces.push_back(piece);
}

void Behavior::ClearPieces() {
    for (IvPPiece* piece : _pieces) {
        delete piece;
    }
    _pieces.clear();
}

void Behavior::DrawPiecesAndLabel(CoreFramework::DebugRenderer* renderer, float labelSide, float labelHeight,
                                  const OrloMathLib::Vec4& colour) const {
    // With no renderer nothing is drawn and no description is built.
    if (renderer == nullptr) {
        return;
    }
    const OrloMathLib::Vec3 position = _vessel->GetPosition();
    const float yaw = _vessel->GetYaw();
    for (const IvPPiece* piece : _pieces) {
        piece->DebugDraw(renderer, position, yaw, colour);
    }
    // The label is moved across by labelSide along the vessel's side vector and up by labelHeight.
    const OrloMathLib::Vec3 labelAt =
        position + _vessel->GetSide() * labelSide + OrloMathLib::Vec3(0.0f, labelHeight, 0.0f);
    renderer->DrawText(labelAt, GetDescription(), colour);
}
