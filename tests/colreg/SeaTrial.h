#pragma once
// A small closed loop for encounter tests: fake vessels that steer by their helms towards goal points.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Core/EngineClock.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/colreg/ColregRuleBook.h"
#include "aimain/vessels/colreg/EncounterTable.h"
#include "support/FakeEncounterVessel.h"
#include "support/FixedPiecesBehavior.h"

/// Vessels on the simulated engine clock with an encounter table. Every vessel gets a course keeper
/// (utility 1 at the bearing of its goal, falling off to either side, best at the preferred speed);
/// Step solves every helm, turns within the turn rate and sails.
class SeaTrial {
public:
    SeaTrial() : table(rules) {
        Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
        Core::EngineClock::ResetSimulated();
    }

    FakeEncounterVessel& Add(float x, float z, float yaw, float speed, OrloMathLib::Vec3 goal) {
        vessels.push_back(std::make_unique<FakeEncounterVessel>());
        goals.push_back(goal);
        FakeEncounterVessel& vessel = *vessels.back();
        vessel.At(x, z, yaw, speed);
        vessel.preferredSpeed = speed;
        vessel.maxSpeed = std::max(speed * 1.25f, 1.0f);
        vessel.turnRate = 0.1f;
        const std::size_t index = vessels.size() - 1;
        vessel.helm->AddBehaviour(std::make_unique<FixedPiecesBehavior>(
            &vessel,
            [this, index](Behavior& behavior) { KeepCourse(behavior, *vessels[index], goals[index]); }));
        return vessel;
    }

    std::vector<EncounterVessel*> All() const {
        std::vector<EncounterVessel*> all;
        for (const auto& vessel : vessels) {
            all.push_back(vessel.get());
        }
        return all;
    }

    /// One step of dt seconds; the table is refreshed first every refreshEvery seconds.
    void Step(float dt) {
        if (sinceRefresh >= refreshEvery) {
            table.Refresh(All());
            sinceRefresh = 0.0f;
        }
        sinceRefresh += dt;
        for (const auto& vessel : vessels) {
            vessel->helm->RemoveFinishedBehaviours();
            vessel->helm->Solve();
            const HelmAction action = vessel->helm->GetAction();
            const float turn = std::clamp(action.yawChange, -vessel->turnRate * dt, vessel->turnRate * dt);
            vessel->SetYaw(vessel->yaw + turn);
            const float change =
                std::clamp(action.speed - vessel->speed, -acceleration * dt, acceleration * dt);
            vessel->speed = std::max(0.0f, vessel->speed + change);
            vessel->Sail(dt);
        }
        Core::EngineClock::Advance(dt);
    }

    /// Smallest distance between the hulls of the first two vessels seen so far is kept in closest.
    void Run(float seconds, float dt = 0.5f) {
        for (float t = 0.0f; t < seconds; t += dt) {
            Step(dt);
            for (std::size_t i = 0; i < vessels.size(); ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    closest = std::min(closest, EncounterGeometry::RectangleDistance(
                                                    vessels[i]->GetHullBox(), vessels[j]->GetHullBox()));
                }
            }
        }
    }

    ColregRuleBook rules;
    EncounterTable table;
    std::vector<std::unique_ptr<FakeEncounterVessel>> vessels;
    std::vector<OrloMathLib::Vec3> goals;
    float refreshEvery = 1.0f;
    float sinceRefresh = 1.0f;
    float acceleration = 0.2f;
    float closest = 1e9f;

private:
    static void KeepCourse(Behavior& behavior, const FakeEncounterVessel& vessel,
                           const OrloMathLib::Vec3& goal) {
        constexpr float kPi = 3.1415927f;
        const float bearing =
            HorizontalGeometry::RelativeBearing(vessel.position, vessel.forward, vessel.side, goal);
        const float maxSpeed = vessel.maxSpeed;
        const float preferred = vessel.preferredSpeed;
        behavior.AddPiece(-kPi, bearing, 0.0f, preferred, 0.0f, 0.8f, 0.2f);
        behavior.AddPiece(bearing, kPi, 0.0f, preferred, 0.8f, -0.8f, 0.2f);
        behavior.AddPiece(-kPi, bearing, preferred, maxSpeed, 0.2f, 0.8f, -0.2f);
        behavior.AddPiece(bearing, kPi, preferred, maxSpeed, 1.0f, -0.8f, -0.2f);
    }
};
