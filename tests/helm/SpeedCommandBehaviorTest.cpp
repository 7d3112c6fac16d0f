/*
 * Checks that a speed command behaviour, solved by the IvP solver on a fake vessel, settles on the
 * commanded speed held within the vessel's range. It also checks that the behaviour adds
 * illegal-action pieces for speeds more than one away from the chosen speed. A second test checks
 * that the enabled flag and priority are read from vessel settings when the behaviour is built,
 * and that a second solve reuses the same piece objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/ErrorLog.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/IllegalActionIvPPiece.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "aimain/vessels/helm/SpeedCommandBehavior.h"
#include "support/FakeHelmVessel.h"

namespace {

TEST(SpeedCommandBehavior, ForbidsSpeedsFurtherThanOneFromTheCommand) {
    Core::ErrorLog::SetEcho(false);
    Core::ErrorLog::Clear();
    struct Case {
        float commanded;
        float chosen;
        bool lowerIllegal;
        bool upperIllegal;
    };
    // Maximum speed 15: above it the command counts as 15 and nothing lies above; 0.5 leaves nothing
    // below.
    const std::vector<Case> cases = {{7.0f, 7.0f, true, true},
                                     {20.0f, 15.0f, true, false},
                                     {0.5f, 0.5f, false, true},
                                     {0.0f, 0.0f, false, true}};
    // Each case gets a fresh vessel and solver, so pieces and settings from one command never
    // carry into the next.
    for (const Case& c : cases) {
        FakeHelmVessel vessel;
        vessel.bools[VesselKey::DoPreviousActionCheck] = false;
        IvPSolver solver(&vessel);
        // The solver takes ownership through the unique_ptr, but the raw pointer is kept to
        // inspect the pieces after solving.
        auto* behaviour = new SpeedCommandBehavior(&vessel, c.commanded);
        solver.AddBehaviour(std::unique_ptr<Behavior>(behaviour));
        solver.Solve();
        EXPECT_FLOAT_EQ(c.chosen, solver.GetAction().speed) << c.commanded;

        bool lowerIllegal = false;
        bool upperIllegal = false;
        for (const IvPPiece* piece : behaviour->GetPieces()) {
            if (dynamic_cast<const IllegalActionIvPPiece*>(piece) != nullptr) {
                (piece->speedLow == 0.0f ? lowerIllegal : upperIllegal) = true;
                // The lower band must end one below the chosen speed and the upper band must start
                // one above it. For a command of 7 that means ending at 6 and starting at 8; for
                // 20, clamped to 15, only the lower band ends at 14.
                EXPECT_FLOAT_EQ(piece->speedLow == 0.0f ? c.chosen - 1.0f : c.chosen + 1.0f,
                                piece->speedLow == 0.0f ? piece->speedHigh : piece->speedLow)
                    << c.commanded;
            }
        }
        EXPECT_EQ(c.lowerIllegal, lowerIllegal) << c.commanded;
        EXPECT_EQ(c.upperIllegal, upperIllegal) << c.commanded;
    }
}

TEST(SpeedCommandBehavior, KeepsItsPiecesAcrossSolvesAndSettingsFromTheConfiguration) {
    FakeHelmVessel vessel;
    vessel.bools[VesselKey::SpeedCommandBehaviorEnabled] = false;
    vessel.floats[VesselKey::SpeedCommandBehaviorPriority] = 2.5f;
    IvPSolver solver(&vessel);
    auto* behaviour = new SpeedCommandBehavior(&vessel, 4.0f);
    // These checks run before the behaviour joins the solver, so the disabled flag and the 2.5
    // priority come from the vessel settings read in the constructor.
    EXPECT_FALSE(behaviour->IsEnabled());
    EXPECT_FLOAT_EQ(2.5f, behaviour->GetPriority());
    EXPECT_FLOAT_EQ(2.5f, behaviour->GetBasePriority());
    solver.AddBehaviour(std::unique_ptr<Behavior>(behaviour));
    solver.Solve();
    const std::vector<IvPPiece*> first = behaviour->GetPieces();
    solver.Solve();
    // The pointers are compared, not the pieces' contents, so this holds only if the second solve
    // reuses the very same piece objects.
    EXPECT_EQ(first, behaviour->GetPieces());
    EXPECT_EQ(4u, first.size());
}

}  // namespace
