/*
 * Tests the MultiModeChannel template through two small subclasses: one defines three modes with
 * different link sets, and the other adds one mode id twice. The tests cover when the shared mode
 * table is built and rebuilt, and how selecting a mode sets the links and the channel name. They
 * cover how bad ids and indices are refused with messages in the engine debug log, and how the
 * mode and auto-name flag are saved after the engine data and read back. Each test starts with a
 * silent, empty log and zeroed static counters, because the counters are shared by every instance.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Channel/A3dFileLoader.h"
#include "Channel/A3dFileSaver.h"
#include "Channel/A3d_ChannelGroup.h"
#include "Channel/Aco_FloatChannel.h"
#include "Channel/EngineInterface.h"
#include "main/MultiModeChannel.h"

namespace {

/// A mode channel with three modes: 0 (one value link), 7 (a reference and a trigger), 400 (none).
class TestModeChannel : public MultiModeChannel<Aco_FloatChannel, TestModeChannel> {
public:
    static constexpr const char* kClassName = "TestModeChannel";
    // Counts InitializeModes calls, which shows how often the shared table is built.
    inline static int buildCount = 0;
    // Counts ModeIsSet calls; one accepted SetCurrentMode raises it by one.
    inline static int modeIsSetCount = 0;

protected:
    // Each InitMode starts a mode, the link calls after it describe that mode's children, and
    // AddMode registers it with its short name and description. Link order gives the link index,
    // so mode 7 has Target at 0 and Then at 1.
    void InitializeModes() override {
        ++buildCount;
        InitMode(0);
        CreateValueLink("Speed", 1, false);
        AddMode(0, "First", "mode :: first");
        InitMode(7);
        CreateLink(ChannelTypes::kCoreRef, "CoreRef", "Target", 1, false);
        CreateGenericLink("Then", 0, false);
        AddMode(7, "Second", "mode :: second");
        InitMode(400);
        AddMode(400, "Third", "mode :: third");
    }
    void ModeIsSet() override { ++modeIsSetCount; }
};

/// A mode channel whose table adds one id twice.
class DuplicateModeChannel : public MultiModeChannel<Aco_FloatChannel, DuplicateModeChannel> {
public:
    static constexpr const char* kClassName = "DuplicateModeChannel";

protected:
    // Id 5 is added twice, so building throws invalid_argument at the second AddMode while the
    // first entry stays in the table.
    void InitializeModes() override {
        InitMode(5);
        AddMode(5, "Five", "five");
        InitMode(5);
        AddMode(5, "Again", "again");
    }
};

// Start of the messages the template logs for TestModeChannel; it names the template with both
// class arguments.
constexpr const char* kPrefix = "MultiModeChannel<class Aco_FloatChannel,class TestModeChannel>::";

class MultiModeChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        globalEngine.ShowDebugMessage.SetEcho(false);
        globalEngine.ShowDebugMessage.Clear();
        TestModeChannel::buildCount = 0;
        TestModeChannel::modeIsSetCount = 0;
    }
    const std::vector<std::string>& Messages() const { return globalEngine.ShowDebugMessage.Lines(); }
};

// One class's table is shared by its live channels. It is built on first need, kept while any
// channel or copy lives, and built again for the first channel created after all have died.
TEST_F(MultiModeChannelTest, TableIsBuiltOnceForAllChannelsAndAgainAfterTheLastDies) {
    {
        TestModeChannel first;
        TestModeChannel second;
        EXPECT_EQ(0u, first.GetModeCount());  // lazily: nothing is built before it is needed
        first.SetCurrentMode(7);
        second.SetCurrentMode(0);
        EXPECT_EQ(1, TestModeChannel::buildCount);
        EXPECT_EQ(3u, second.GetModeCount());
        {
            const TestModeChannel copy(first);  // a copy counts as a live channel
            EXPECT_EQ(7u, copy.GetCurrentMode());
        }
        EXPECT_EQ(3u, first.GetModeCount());
    }
    TestModeChannel later;
    EXPECT_EQ(0u, later.GetModeCount());
    later.SetCurrentMode(400);
    EXPECT_EQ(2, TestModeChannel::buildCount);
    EXPECT_TRUE(Messages().empty());
}

// A forced build runs InitializeModes again over an existing table without throwing on the ids
// already present, and the names come back in insertion order.
TEST_F(MultiModeChannelTest, ForcedBuildRebuildsTheSameTable) {
    TestModeChannel channel;
    channel.BuildModesList(false);
    EXPECT_NO_THROW(channel.BuildModesList(true));
    EXPECT_EQ(2, TestModeChannel::buildCount);
    std::vector<std::string> names;
    channel.GetModeNames(names);
    EXPECT_EQ((std::vector<std::string>{"mode :: first", "mode :: second", "mode :: third"}), names);
}

TEST_F(MultiModeChannelTest, SelectingAModeDefinesItsLinksAndNamesTheChannel) {
    TestModeChannel channel;
    channel.SetNamePrefix("Test_");
    channel.SetCurrentMode(7);
    EXPECT_EQ(7u, channel.GetCurrentMode());
    EXPECT_EQ(1, TestModeChannel::modeIsSetCount);
    // With auto naming on, the name is the prefix followed by the mode's short name.
    EXPECT_STREQ("Test_Second", channel.GetChannelName());
    ASSERT_EQ(2u, channel.GetChildCreationCount());
    EXPECT_EQ(ChannelTypes::kCoreRef, channel.GetChildCreateType(0)->typeGuid);
    EXPECT_STREQ("CoreRef", channel.GetChildCreateType(0)->typeName);
    EXPECT_STREQ("Then", channel.GetChildCreateType(1)->linkName);
    EXPECT_EQ(1, channel.GetChildCreateType(1)->linkIndex);
    EXPECT_EQ(0, channel.GetChildCreateType(1)->direction);
    EXPECT_STREQ("Target", channel.GetChildLinkName(0));
    // The error text for an unlinked child gives its link index and link name.
    EXPECT_EQ("MissingChildLink[1:Then]", channel.GetChildLinkErrorText(1));

    // An index past the mode's links returns an empty name and logs the failed bound check.
    EXPECT_STREQ("", channel.GetChildLinkName(2));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(std::string(kPrefix) + "GetChildLinkName().link < desc.Children.size()", Messages()[0]);
}

TEST_F(MultiModeChannelTest, AutoNamingOnAndOff) {
    struct Case {
        bool autoName;
        unsigned mode;
        const char* expectedName;
    };
    // Auto naming overwrites a name set earlier; with it off, the name from SetChannelName
    // survives the mode change.
    for (const Case& c :
         {Case{true, 400, "Test_Third"}, Case{true, 0, "Test_First"}, Case{false, 400, "Fixed"}}) {
        TestModeChannel channel;
        channel.SetChannelName("Fixed");
        channel.SetNamePrefix("Test_");
        channel.SetUseAutoChannelName(c.autoName);
        channel.SetCurrentMode(c.mode);
        EXPECT_STREQ(c.expectedName, channel.GetChannelName()) << c.mode;
    }
}

TEST_F(MultiModeChannelTest, InvalidModeKeepsThePreviousModeAndShowsAPrefixedMessage) {
    A3d_ChannelGroup group("Scripts");
    TestModeChannel channel;
    group.AddChannel(&channel);
    channel.SetNamePrefix("Test_");
    channel.SetCurrentMode(7);
    // Mode 101 is not in the table, so the mode, links and name stay as they were. Because the
    // channel sits in a named group, the message starts with the channel name, group and channel
    // before the template prefix.
    channel.SetCurrentMode(101);
    EXPECT_EQ(7u, channel.GetCurrentMode());
    EXPECT_EQ(2u, channel.GetChildCreationCount());
    EXPECT_STREQ("Test_Second", channel.GetChannelName());
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(std::string("Test_Second.CGR[Scripts].Channel[Test_Second].") + kPrefix +
                  "SetCurrentMode().InvalidMode[101]",
              Messages()[0]);

    // Index 3 is one past the three modes, so it is refused; index 2 then selects mode 400, the
    // third one added.
    channel.SetCurrentModeFromIndex(3);
    EXPECT_EQ(7u, channel.GetCurrentMode());
    EXPECT_EQ(std::string(kPrefix) + "SetCurrentModeFromIndex().orderIndex < _modeOrder.size()",
              Messages().back());
    channel.SetCurrentModeFromIndex(2);
    EXPECT_EQ(400u, channel.GetCurrentMode());
}

TEST_F(MultiModeChannelTest, PrefixedMessageWithoutModeOrGroupName) {
    TestModeChannel channel;
    channel.SetChannelName("Plain");
    EXPECT_EQ("CGR[].Channel[Plain].Hello", channel.GetPrefixedMessage("Hello"));
    // A group with a null name prints as null, whereas a channel with no group shows empty
    // brackets. A null message still returns the prefix and also logs the failed check.
    A3d_ChannelGroup unnamed(nullptr);
    unnamed.AddChannel(&channel);
    EXPECT_EQ("CGR[null].Channel[Plain].", channel.GetPrefixedMessage(static_cast<const char*>(nullptr)));
    EXPECT_EQ(std::string(kPrefix) + "GetPrefixedMessage().message", Messages().back());
}

TEST_F(MultiModeChannelTest, IndexAndIdLookups) {
    TestModeChannel channel;
    channel.BuildModesList(false);
    EXPECT_EQ(400u, channel.GetModeFromIndex(2));
    EXPECT_EQ(2u, channel.GetIndexFromMode(400));
    // An unknown id maps to index 0 without failing and without logging, as the empty list below
    // confirms.
    EXPECT_EQ(0u, channel.GetIndexFromMode(5));
    EXPECT_TRUE(channel.IsModeValid(7));
    EXPECT_FALSE(channel.IsModeValid(8));
    ASSERT_NE(nullptr, channel.GetModeDescription(7u));
    EXPECT_EQ("Second", channel.GetModeDescription(7u)->ShortName);
    EXPECT_TRUE(Messages().empty());

    // Failed lookups return null or kNoMode and log one message each. With no mode selected, the
    // description without an id is just "Mode:".
    EXPECT_EQ(nullptr, channel.GetModeDescription(5u));
    EXPECT_EQ(TestModeChannel::kNoMode, channel.GetModeFromIndex(3));
    EXPECT_EQ(
        (std::vector<std::string>{std::string(kPrefix) + "GetModeDescription().ModeNotRecognized.Mode[5]",
                                  std::string(kPrefix) + "GetModeFromIndex().index<_modeOrder.size()"}),
        Messages());
    EXPECT_EQ("Mode:", channel.GetModeDescription());
}

TEST_F(MultiModeChannelTest, AddingAModeTwiceThrowsAndKeepsTheTable) {
    DuplicateModeChannel channel;
    try {
        channel.BuildModesList(false);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(
            "MultiModeChannel<class Aco_FloatChannel,class "
            "DuplicateModeChannel>::AddMode().ModeAlreadyExists.Mode[5]",
            error.what());
    }
    // The entry from the first AddMode for id 5 outlives the exception.
    EXPECT_EQ(1u, channel.GetModeCount());
    EXPECT_EQ("Five", channel.GetModeDescription(5u)->ShortName);
}

TEST_F(MultiModeChannelTest, SaveWritesModeAndAutoNameAfterTheEngineData) {
    TestModeChannel channel;
    channel.SetCurrentMode(400);
    channel.SetUseAutoChannelName(false);
    A3dFileSaver saver;
    ASSERT_TRUE(channel.SaveChannel(saver));

    A3dFileSaver engineOnly;
    channel.A3d_Channel::SaveChannel(engineOnly);
    // The expected bytes are the base class's save of the same channel followed by the MODE and
    // UACN records, so the template's data comes after the engine's.
    std::vector<std::uint8_t> expected = engineOnly.GetBytes();
    const std::vector<std::uint8_t> tail = {'M', 'O', 'D', 'E', 4,   0, 0, 0, 0x90, 0x01, 0,
                                            0,   'U', 'A', 'C', 'N', 1, 0, 0, 0,    0};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(expected, saver.GetBytes());

    TestModeChannel loaded;
    A3dFileLoader loader(saver.GetBytes());
    ASSERT_TRUE(loaded.LoadChannel(loader, nullptr));
    EXPECT_EQ(400u, loaded.GetCurrentMode());
    EXPECT_FALSE(loaded.GetUseAutoChannelName());
    EXPECT_STREQ("Third", loaded.GetChannelName());
}

TEST_F(MultiModeChannelTest, LoadWithoutModeTagSelectsModeZeroOnlyWhenAutoSetIsOn) {
    Aco_FloatChannel plain;
    plain.SetChannelName("Old");
    A3dFileSaver saver;
    plain.SaveChannel(saver);  // engine data only: no "MODE", no "UACN"

    // Data with neither tag still leaves the loaded mode at 0. Only with auto-set on is mode 0
    // then selected, creating its one link; otherwise no mode is current and the stored name is
    // kept.
    for (const bool autoSet : {true, false}) {
        TestModeChannel channel;
        channel.SetAutoSetModeOnLoad(autoSet);
        A3dFileLoader loader(saver.GetBytes());
        ASSERT_TRUE(channel.LoadChannel(loader, nullptr));
        EXPECT_EQ(0u, channel.GetLoadedMode());
        if (autoSet) {
            EXPECT_EQ(0u, channel.GetCurrentMode());
            EXPECT_EQ(1u, channel.GetChildCreationCount());
        } else {
            EXPECT_EQ(TestModeChannel::kNoMode, channel.GetCurrentMode());
            EXPECT_EQ(0u, channel.GetChildCreationCount());
            EXPECT_STREQ("Old", channel.GetChannelName());
        }
    }

    TestModeChannel failing;
    A3dFileLoader empty({});
    // An empty stream makes the load fail, and the loaded mode stays kNoMode rather than the 0 of
    // a stream that only lacks the tag.
    EXPECT_FALSE(failing.LoadChannel(empty, nullptr));
    EXPECT_EQ(TestModeChannel::kNoMode, failing.GetLoadedMode());
}

}  // namespace
