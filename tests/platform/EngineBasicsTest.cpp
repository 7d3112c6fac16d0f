/*
 * Checks engine-wide services: a seeded random sequence that repeats and stays within 0 to 32767,
 * a simulated clock that moves only through Advance, an error log that keeps logged lines apart
 * from the assertion count, and the sense in which a yaw rotation turns the forward axis.
 */
#include <gtest/gtest.h>

#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "OrloMathLib/OrloMathLib.h"
#include "support/QuietLog.h"

namespace {

TEST(EngineRandom, SameSequenceForSameSeedWithinCRandRange) {
    Core::EngineRandom::Seed(42);
    int first[8];
    for (int& v : first) {
        v = Core::EngineRandom::Next();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
    }
    Core::EngineRandom::Seed(42);
    for (int v : first) {
        EXPECT_EQ(v, Core::EngineRandom::Next());
    }
    // Seed 1 gives the portable rand() sequence.
    Core::EngineRandom::Seed(1);
    // With seed 1 the rand() state becomes 1103515245 + 12345 = 1103527590, and dividing that by
    // 65536 gives 16838.
    EXPECT_EQ(16838, Core::EngineRandom::Next());
    EXPECT_EQ(5758, Core::EngineRandom::Next());
}

TEST(EngineClock, SimulatedTimeAdvancesOnlyByFrames) {
    Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
    Core::EngineClock::ResetSimulated();
    EXPECT_EQ(0, Core::EngineClock::QueryPerformanceCounter());
    Core::EngineClock::Advance(0.25);
    // The negative step is ignored, so the clock reads 0.25 s, which is 250 ms.
    Core::EngineClock::Advance(-1.0);
    EXPECT_DOUBLE_EQ(250.0, Core::EngineClock::NowMilliseconds());
    // Restores real time so that later tests do not run on the simulated clock.
    Core::EngineClock::SetMode(Core::EngineClock::Mode::Realtime);
}

TEST(ErrorLog, KeepsLinesAndCountsAssertions) {
    SeasimTest::QuietenErrorLog();
    ERRLOG("first");
    Core::DebugAssert::Raise("check");
    ASSERT_EQ(1u, Core::ErrorLog::Lines().size());
    EXPECT_EQ("first", Core::ErrorLog::Lines()[0]);
    // The raised assertion is counted but adds no line to the log.
    EXPECT_EQ(1, Core::DebugAssert::Count());
}

TEST(OrloMathLib, YawRotationFacesPortForPositiveYaw) {
    const float yaw = 0.5f;
    const OrloMathLib::Vec3 forward =
        OrloMathLib::Matrix::RotationY(yaw).TransformDirection(OrloMathLib::Vec3{0, 0, 1});
    EXPECT_NEAR(-std::sin(yaw), forward.x, 1e-6);
    EXPECT_NEAR(std::cos(yaw), forward.z, 1e-6);
}

}  // namespace
