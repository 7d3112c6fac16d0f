/*
 * Checks how an EventThrower calls its listeners in registration order and what happens when
 * listeners leave, or the thrower dies, in the middle of a throw. RecordingListener appends
 * "name:type" to a shared log, so both the order of calls and the numeric event type can be
 * asserted. Listeners join through their thrower field and Register, leave through Unregister, and
 * find thrower reset to null once they are detached. Error log lines are checked to tell an
 * expected failure from a silent one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/ErrorLog.h"
#include "aimain/EventListener.h"
#include "aimain/EventThrower.h"
#include "support/QuietLog.h"

namespace {

using CustomEnums::AIEventType;

/// Records "name:type" for each event; an optional action runs inside the call.
struct RecordingListener : EventListener {
    RecordingListener(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void OnEvent(AIEventType type) override {
        log.push_back(name + ":" + std::to_string(static_cast<int>(type)));
        if (action) {
            action();
        }
    }
    // thrower is set before Register, so that Register has a thrower to join.
    void Join(EventThrower& t) {
        thrower = &t;
        Register();
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> action;
};

class EventTest : public SeasimTest::QuietLog<> {
protected:
    std::vector<std::string> log;
    // All three listeners write to the same log, so it shows the order across listeners.
    RecordingListener a{"a", log}, b{"b", log}, c{"c", log};
};

TEST_F(EventTest, ListenersHearInRegistrationOrderOnce) {
    EventThrower thrower;
    a.Join(thrower);
    b.Join(thrower);
    c.Join(thrower);
    // Adding a listener that is already present leaves one entry; the log shows a called only
    // once.
    thrower.AddListener(&a);  // twice keeps one entry
    thrower.ThrowEvent(AIEventType::PathFollower_LastGoalReached);
    EXPECT_EQ((std::vector<std::string>{"a:2", "b:2", "c:2"}), log);

    RecordingListener stranger("s", log);
    // Removing a listener that never joined has no effect on the list.
    thrower.RemoveListener(&stranger);
    b.Unregister();
    EXPECT_EQ(nullptr, b.thrower);
    EXPECT_EQ((std::vector<EventListener*>{&a, &c}), thrower.GetListeners());
    EXPECT_FALSE(thrower.IsThrowing());
}

TEST_F(EventTest, ListenersLeavingDuringThrowAreNotCalledOthersAreNotSkipped) {
    EventThrower thrower;
    a.Join(thrower);
    b.Join(thrower);
    c.Join(thrower);
    // b removes itself and c; a removed by c would be too late to matter.
    b.action = [&] {
        b.Unregister();
        c.Unregister();
    };
    thrower.ThrowEvent(AIEventType::Autopilot_EnvironmentCollision);
    EXPECT_EQ((std::vector<std::string>{"a:0", "b:0"}), log);

    // A listener removing an earlier one does not make the walk skip the next.
    log.clear();
    b.action = nullptr;
    // a is still registered, so the rejoined listeners sit after it in the order a, b, c.
    b.Join(thrower);
    c.Join(thrower);
    // b removes a, which was called earlier in the walk; c must still be called, and nothing is
    // logged.
    b.action = [&] { a.Unregister(); };
    thrower.ThrowEvent(AIEventType::Autopilot_OtherVesselCollision);
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:1", "c:1"}), log);
    EXPECT_TRUE(Core::ErrorLog::Lines().empty());
}

TEST_F(EventTest, DestroyedThrowerDetachesItsListeners) {
    auto thrower = std::make_unique<EventThrower>();
    a.Join(*thrower);
    b.Join(*thrower);
    thrower.reset();
    EXPECT_EQ(nullptr, a.thrower);
    EXPECT_EQ(nullptr, b.thrower);
    // After the thrower is gone, Unregister finds no thrower and logs nothing.
    a.Unregister();  // nothing to leave
    EXPECT_TRUE(Core::ErrorLog::Lines().empty());
}

TEST_F(EventTest, ThrowerDestroyedWhileThrowingLogsAndStops) {
    // A raw pointer is used because the listener deletes the thrower inside its own callback; an
    // owning pointer would delete it a second time.
    auto* thrower = new EventThrower;
    a.Join(*thrower);
    b.Join(*thrower);
    c.Join(*thrower);
    b.action = [&] { delete thrower; };
    thrower->ThrowEvent(AIEventType::PathFollower_LastGoalReached);
    // The throw stops after the deleting listener, so c is never called and is detached, and the
    // destructor logs one line.
    EXPECT_EQ((std::vector<std::string>{"a:2", "b:2"}), log);
    EXPECT_EQ(nullptr, c.thrower);
    EXPECT_EQ(
        (std::vector<std::string>{"AIMain/EventThrower destructed whilst throwing an event! Did you delete a "
                                  "thrower whilst executing a trigger?"}),
        Core::ErrorLog::Lines());
}

TEST_F(EventTest, ListenerDestroyedBeforeThrowerLeavesIt) {
    EventThrower thrower;
    {
        RecordingListener shortLived("x", log);
        shortLived.Join(thrower);
        a.Join(thrower);
    }
    thrower.ThrowEvent(AIEventType::Autopilot_EnvironmentCollision);
    EXPECT_EQ((std::vector<std::string>{"a:0"}), log);
}

TEST(AIEventType, NamesAndDescriptionsAsRegistered) {
    EXPECT_STREQ("PathFollower_LastGoalReached", CustomEnums::AIEventTypeName(2));
    EXPECT_STREQ("Autopilot - Other Vessel Collision Imminent", CustomEnums::AIEventTypeDescription(1));
    // Looking up the name for the count itself, one past the last type, gives null.
    EXPECT_EQ(nullptr, CustomEnums::AIEventTypeName(CustomEnums::kAIEventTypeCount));
}

}  // namespace
