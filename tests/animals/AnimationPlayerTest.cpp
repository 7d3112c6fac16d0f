/*
 * Checks the AnimationPlayer singleton, which advances registered IAnimated bodies. It reads each
 * body's duration from AnimationTable by kind and code, and tells the body through
 * OnAnimationFinished when a play of its code ends. The table is reset before and after each test
 * because scene overrides are global. TearDown unregisters the body because the singleton outlives
 * the fixture that owns it.
 */
#include <gtest/gtest.h>

#include "Core/AnimationPlayer.h"
#include "Core/AnimationTable.h"
#include "Core/IAnimated.h"

namespace {

/// A body that counts the ends it is told of.
class Body : public Core::IAnimated {
public:
    const char* GetAnimationKind() const override { return "Whale"; }
    int GetAnimationCode() const override { return code; }
    void OnAnimationFinished(int finished) override {
        ++ends;
        lastFinished = finished;
    }
    int code = 1;
    int ends = 0;
    int lastFinished = -1;
};

class AnimationPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { Core::AnimationTable::ResetDefaults(); }
    void TearDown() override {
        Core::AnimationPlayer::Instance().Unregister(&body);
        Core::AnimationTable::ResetDefaults();
    }
    void Play(float seconds) {
        // The 1e-4 margin keeps float drift in t from adding an extra 0.05 s step; Play(2.9f), for
        // example, runs 58 steps.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            Core::AnimationPlayer::Instance().Advance(0.05f);
        }
    }
    Body body;
};

TEST_F(AnimationPlayerTest, ReportsEachPlayOfACodeAndRestartsOnAChange) {
    Core::AnimationPlayer::Instance().Register(&body);
    Play(2.9f);  // a blow lasts 3 s
    EXPECT_EQ(0, body.ends);
    Play(0.2f);
    EXPECT_EQ(1, body.ends);
    EXPECT_EQ(1, body.lastFinished);
    // At 5.1 s in all, the second blow has run 2.1 s, so changing the code drops it unreported and
    // starts code 2 at zero.
    Play(2.0f);
    body.code = 2;  // a pectoral slap (5 s) starts from its beginning
    Play(4.9f);
    EXPECT_EQ(1, body.ends);
    Play(0.2f);
    EXPECT_EQ(2, body.ends);
    EXPECT_EQ(2, body.lastFinished);
}

TEST_F(AnimationPlayerTest, LoopingCodesNeverReportAndScenesMayOverrideDurations) {
    Core::AnimationPlayer::Instance().Register(&body);
    body.code = 0;  // swimming
    Play(60.0f);
    EXPECT_EQ(0, body.ends);
    Core::AnimationTable::SetDuration("Whale", 0, 2.0f);
    // Overriding code 0 to 2 s makes it report; 4.1 s holds two full plays.
    Play(4.1f);
    EXPECT_EQ(2, body.ends);
    // An unknown kind falls back to a duration of 1 s.
    EXPECT_FLOAT_EQ(1.0f, Core::AnimationTable::GetDuration("Unknown", 3));
}

TEST_F(AnimationPlayerTest, UnregisteredBodiesAreLeftAlone) {
    Core::AnimationPlayer::Instance().Register(&body);
    // Registering twice keeps a single body.
    Core::AnimationPlayer::Instance().Register(&body);
    EXPECT_EQ(1u, Core::AnimationPlayer::Instance().GetBodyCount());
    Core::AnimationPlayer::Instance().Unregister(&body);
    EXPECT_FALSE(Core::AnimationPlayer::Instance().IsRegistered(&body));
    Play(10.0f);
    EXPECT_EQ(0, body.ends);
}

}  // namespace
