#pragma once
// A helm behaviour for tests and benchmarks whose pieces come from a builder function.

#include <functional>
#include <utility>

#include "aimain/vessels/helm/Behavior.h"

/// Builds its pieces with the given function; with keepPieces it builds them once and keeps them, like
/// a behaviour that only rewrites its values.
class FixedPiecesBehavior : public Behavior {
public:
    FixedPiecesBehavior(HelmVessel* vessel, std::function<void(Behavior&)> build, bool keepPieces = false)
        : Behavior(vessel), _build(std::move(build)), _keepPieces(keepPieces) {}

    void UpdatePieces() override {
        if (!_keepPieces) {
            Behavior::UpdatePieces();
        }
    }
    void ComputePieces() override {
        ++computeCount;
        _build(*this);
    }

    int computeCount = 0;

private:
    std::function<void(Behavior&)> _build;
    bool _keepPieces;
};
