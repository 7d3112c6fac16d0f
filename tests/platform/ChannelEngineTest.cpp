/*
 * Exercises the channel layer against the global engine: GUID text parsing, the
 * once-per-render-pass evaluation guard, child links and how they are cleared, channel groups,
 * saving and loading through the A3d saver and loader, typed links from the extension mixin,
 * trigger firing, and object references that clear themselves. Each test starts a fresh render
 * pass with debug echo off and an empty message log, so CheckRenderCount and the recorded lines
 * begin from a known state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Channel/A3dFileLoader.h"
#include "Channel/A3dFileSaver.h"
#include "Channel/A3d_ChannelGroup.h"
#include "Channel/Aco_CoreRef.h"
#include "Channel/Aco_CustomEnum.h"
#include "Channel/Aco_FloatChannel.h"
#include "Channel/Aco_TriggerChannel.h"
#include "Channel/ChannelExtension.h"
#include "Channel/EngineInterface.h"
#include "Core/CoreEngine.h"
#include "Core/RefSupport.h"
#include "Core/SceneObject.h"

namespace {

/// A float channel with typed links defined directly (one link set, no modes).
class LinkedChannel : public Aco_FloatChannel, public ChannelExtension<Aco_FloatChannel> {
public:
    // Hands the extension its own object, so the CE_ helpers and link-creation calls below work on
    // this channel's child links.
    LinkedChannel() { CE_SetSelf(this); }
};

/// Records the order in which channels are evaluated.
class RecordingChannel : public Aco_FloatChannel {
public:
    RecordingChannel(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
    // Logs its name only when CheckRenderCount passes, so a second evaluation in the same pass
    // leaves no entry; the log therefore shows how many times each channel was really evaluated.
    float GetFloat() override {
        if (CheckRenderCount()) {
            _log.push_back(_name);
        }
        return 0.0f;
    }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

class ChannelEngineTest : public ::testing::Test {
protected:
    // Starting a new render pass here keeps one test's CheckRenderCount calls from affecting the
    // next, since globalEngine outlives each test.
    void SetUp() override {
        globalEngine.ShowDebugMessage.SetEcho(false);
        globalEngine.ShowDebugMessage.Clear();
        globalEngine.BeginRenderPass();
    }
};

TEST_F(ChannelEngineTest, GuidParsesCanonicalTextAndRejectsMalformedText) {
    // The parse is constexpr, so the fields are split at the hyphens at compile time and ToString
    // must give back exactly the same text.
    constexpr ChannelGuid guid = ChannelGuid::FromString("5f84a7c2-e12a-4244-b7aa-c492fd4168a8");
    EXPECT_EQ(0x5f84a7c2u, guid.data1);
    EXPECT_EQ(0xe12a, guid.data2);
    EXPECT_EQ(0x4244, guid.data3);
    EXPECT_EQ(0xb7, guid.data4[0]);
    EXPECT_EQ(0xa8, guid.data4[7]);
    EXPECT_EQ("5f84a7c2-e12a-4244-b7aa-c492fd4168a8", guid.ToString());
    for (const char* bad :
         {"", "5f84a7c2", "5f84a7c2-e12a-4244-b7aa-c492fd4168a8ff", "zf84a7c2-e12a-4244-b7aa-c492fd4168a8"}) {
        // Empty text, a truncated GUID, trailing characters and a non-hex digit must all give the
        // default GUID rather than a partial value.
        EXPECT_EQ(ChannelGuid{}, ChannelGuid::FromString(bad)) << bad;
    }
}

TEST_F(ChannelEngineTest, RenderCountAllowsOneEvaluationPerPass) {
    Aco_FloatChannel channel;
    // The first check in a pass succeeds and later ones fail until either a new pass begins or
    // ForgetRenderCount resets the channel.
    EXPECT_TRUE(channel.CheckRenderCount());
    EXPECT_FALSE(channel.CheckRenderCount());
    globalEngine.BeginRenderPass();
    EXPECT_TRUE(channel.CheckRenderCount());
    channel.ForgetRenderCount();
    EXPECT_TRUE(channel.CheckRenderCount());
}

TEST_F(ChannelEngineTest, LinksAreClearedWhenEitherEndGoesAway) {
    Aco_FloatChannel parent;
    parent.SetChildCreationCount(3);
    auto child = std::make_unique<Aco_FloatChannel>();
    EXPECT_TRUE(parent.LinkChild(0, child.get()));
    EXPECT_TRUE(parent.LinkChild(2, child.get()));
    // With a creation count of 3 the valid indices are 0 to 2, so index 3 is rejected, and reading
    // index 7 gives null instead of failing.
    EXPECT_FALSE(parent.LinkChild(3, child.get()));
    EXPECT_EQ(child.get(), parent.GetChild(2));
    EXPECT_EQ(nullptr, parent.GetChild(7));
    // Destroying the child must clear every slot that pointed to it, here both 0 and 2.
    child.reset();
    EXPECT_EQ(nullptr, parent.GetChild(0));
    EXPECT_EQ(nullptr, parent.GetChild(2));

    Aco_FloatChannel survivor;
    {
        Aco_FloatChannel shortLived;
        shortLived.SetChildCreationCount(1);
        shortLived.LinkChild(0, &survivor);
        // A copy takes over the original's links, and leaving the scope destroys both without
        // touching survivor.
        const Aco_FloatChannel copy(shortLived);
        EXPECT_EQ(&survivor, copy.GetChild(0));
    }
    // Shrinking the link set disconnects the links beyond it.
    parent.LinkChild(1, &survivor);
    // Shrinking to 1 cuts the link at index 1, so growing back to 2 leaves that slot empty.
    parent.SetChildCreationCount(1);
    parent.SetChildCreationCount(2);
    EXPECT_EQ(nullptr, parent.GetChild(1));
}

TEST_F(ChannelEngineTest, GroupsNameTheirChannelsAndLetGoOfThem) {
    Aco_FloatChannel channel;
    {
        A3d_ChannelGroup group("Harbour");
        group.AddChannel(&channel);
        EXPECT_EQ(&group, channel.GetChannelGroup());
        // Copying a grouped channel also adds the copy to the group, which is why the group then
        // holds 2 channels.
        const Aco_FloatChannel copy(channel);
        EXPECT_EQ(&group, copy.GetChannelGroup());
        EXPECT_EQ(2u, group.GetChannels().size());
        group.SetGroupName(nullptr);
        EXPECT_EQ(nullptr, group.GetGroupName());
    }
    // Destroying the group clears the group pointer of the channels it held.
    EXPECT_EQ(nullptr, channel.GetChannelGroup());
}

TEST_F(ChannelEngineTest, SavedChannelLoadsBackIntoAGroup) {
    Aco_FloatChannel source;
    source.SetChannelName("Lights");
    A3dFileSaver saver;
    ASSERT_TRUE(source.SaveChannel(saver));
    // Extra tagged data after the channel shows that LoadChannel stops at the channel's own data
    // and leaves the rest for the caller.
    saver.SaveTag("XTRA");
    saver.SaveBlockSize(2);
    const std::uint8_t extra[2] = {7, 9};
    saver.SaveDataToFile(extra, 2);

    A3dFileLoader loader(saver.GetBytes());
    A3d_ChannelGroup group("Scene");
    Aco_FloatChannel loaded;
    // Loading restores the saved name and files the channel under the group it is given.
    ASSERT_TRUE(loaded.LoadChannel(loader, &group));
    EXPECT_STREQ("Lights", loaded.GetChannelName());
    EXPECT_EQ(&group, loaded.GetChannelGroup());
    EXPECT_FALSE(loader.GetInfoIfTag("MODE"));
    ASSERT_TRUE(loader.GetInfoIfTag("XTRA"));
    std::uint16_t value = 0;
    EXPECT_TRUE(loader.CopyTagDataToPointer(&value));
    // The saved bytes 7 then 9 become the low and high bytes, giving 0x0907.
    EXPECT_EQ(0x0907, value);
    EXPECT_TRUE(loader.AtEnd());

    A3dFileLoader empty({});
    // A loader with no bytes must make LoadChannel fail rather than read anything.
    EXPECT_FALSE(loaded.LoadChannel(empty, nullptr));
}

TEST_F(ChannelEngineTest, LoaderNeverCopiesPastTheDestinationOrTheData) {
    A3dFileSaver saver;
    saver.SaveTag("BIGB");
    saver.SaveBlockSize(8);
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    saver.SaveDataToFile(bytes, 8);
    saver.SaveTag("NEXT");
    saver.SaveBlockSize(100);  // claims more data than the file holds
    saver.SaveDataToFile(bytes, 4);

    A3dFileLoader loader(saver.GetBytes());
    ASSERT_TRUE(loader.GetInfoIfTag("BIGB"));
    struct {
        std::uint8_t value[2];
        std::uint8_t guard[2];
    } destination = {{0, 0}, {0xEE, 0xEE}};
    // The block holds 8 bytes but only 2 fit, so the copy stops at the destination size and the
    // guard bytes keep 0xEE.
    EXPECT_TRUE(loader.CopyTagData(destination.value, sizeof(destination.value)));
    EXPECT_EQ(1, destination.value[0]);
    EXPECT_EQ(2, destination.value[1]);
    EXPECT_EQ(0xEE, destination.guard[0]);
    // NEXT claims 100 bytes while only 4 follow, so the tag is refused, and the copy that comes
    // after it fails too.
    EXPECT_FALSE(loader.GetInfoIfTag("NEXT"));
    EXPECT_FALSE(loader.CopyTagData(destination.value, 2));
    // A tag name longer than four characters is never matched.
    EXPECT_FALSE(loader.GetInfoIfTag("TOOLONG"));
}

TEST_F(ChannelEngineTest, ExtensionCreatesNamedLinksAndReadsTypedChildren) {
    LinkedChannel channel;
    channel.CreateValueLink("Speed", 1, false);
    channel.CreateStringLink("Label", 1, false);
    channel.CreateVectorLink("Where", 1, false);
    channel.CreateGenericLink("Then", 0, false);
    ASSERT_EQ(4u, channel.GetChildCreationCount());
    EXPECT_STREQ("Label", channel.GetChildLinkName(1));
    EXPECT_EQ(ChannelTypes::kVector, channel.GetChildCreateType(2)->typeGuid);
    // Error texts follow the pattern Kind[index:name], built from the link's index and the name it
    // was created with.
    EXPECT_EQ("MissingChildLink[0:Speed]", channel.GetChildLinkErrorText(0));
    EXPECT_EQ("InvalidChildLink[3:Then]", channel.GetChildLinkInvalidText(3));

    // While nothing is linked, each typed getter returns the default it is given, and an unlinked
    // trigger reports false.
    EXPECT_STREQ("none", channel.CE_GetStringPointer(1, "none"));
    EXPECT_EQ(OrloMathLib::Vec3(1, 2, 3), channel.CE_GetVector(2, {1, 2, 3}));
    EXPECT_FALSE(channel.CE_ExecuteTrigger(3));

    Aco_CustomEnum kind(2.0f, CustomEnumMode::AIEventType);
    Aco_StringChannel label("Pier 4");
    Aco_VectorChannel where({4, 5, 6});
    channel.LinkChild(0, &kind);
    channel.LinkChild(1, &label);
    channel.LinkChild(2, &where);
    EXPECT_TRUE(channel.CE_IsChildLinked(0));
    // An enumeration is a float channel; a string child is not.
    EXPECT_TRUE(channel.VerifyLink(0, ChannelTypes::kFloat));
    EXPECT_TRUE(channel.VerifyLink(0, ChannelTypes::kCustomEnum));
    EXPECT_FALSE(channel.VerifyLink(1, ChannelTypes::kFloat));
    // Index 3 has nothing linked, so it fails verification whatever type is asked for.
    EXPECT_FALSE(channel.VerifyLink(3, ChannelTypes::kTrigger));
    EXPECT_STREQ("Pier 4", channel.CE_GetStringPointer(1, ""));
    EXPECT_EQ(OrloMathLib::Vec3(4, 5, 6), channel.CE_GetVector(2, {}));
    // The enumeration keeps both its value and the kind it was built with.
    EXPECT_EQ(2.0f, kind.GetFloatExt(CustomEnumMode::AIEventType));
    EXPECT_EQ(CustomEnumMode::AIEventType, kind.GetKind());
}

TEST_F(ChannelEngineTest, TriggerRunsItsCallbackThenItsTargetsAndStopsLoops) {
    std::vector<std::string> log;
    Aco_TriggerChannel trigger([&log] { log.push_back("callback"); });
    RecordingChannel first(log, "first");
    RecordingChannel second(log, "second");
    trigger.AddTarget(&first);
    trigger.AddTarget(&second);
    first.CheckRenderCount();  // already evaluated in this pass: firing evaluates it anew

    trigger.CallChannel();
    trigger.CallChannel();
    // Each firing runs the callback before the targets in the order they were added, and first
    // appears both times despite its earlier CheckRenderCount.
    EXPECT_EQ((std::vector<std::string>{"callback", "first", "second", "callback", "first", "second"}), log);
    EXPECT_EQ(2u, trigger.GetFireCount());

    // A trigger that fires itself runs once.
    Aco_TriggerChannel loop;
    // Firing must not run again through its own target list, so the count stays at 1 instead of
    // recursing.
    loop.AddTarget(&loop);
    loop.CallChannel();
    EXPECT_EQ(1u, loop.GetFireCount());
}

TEST_F(ChannelEngineTest, ReferencesToAGoneObjectAreClearedEverywhere) {
    Core::RefSupport gone;
    Core::RefSupport kept;
    Aco_CoreRef first(&gone);
    Aco_CoreRef other(&kept);
    const Aco_CoreRef copy(first);
    { const Aco_CoreRef shortLived(&gone); }
    // Only live references are counted: first and its copy make 2, while shortLived is already
    // destroyed and other points elsewhere.
    EXPECT_EQ(2u, Aco_CoreRef::ForgetEverywhere(&gone));
    EXPECT_EQ(nullptr, first.GetRef());
    EXPECT_EQ(nullptr, copy.GetRef());
    EXPECT_EQ(&kept, other.GetRef());
    // A null object matches nothing, so nothing is cleared and the count is 0.
    EXPECT_EQ(0u, Aco_CoreRef::ForgetEverywhere(nullptr));
    other.ResetRef();
    EXPECT_EQ(nullptr, other.GetRef());
}

TEST_F(ChannelEngineTest, ObjectsTheEngineDestroysLeaveNoReferenceBehind) {
    Core::SceneObject* ship = Core::CoreEngine::Instance().Create<Core::SceneObject>();
    Aco_CoreRef link(ship);
    Aco_CoreRef copy(link);
    auto owned = std::make_unique<Core::RefSupport>();
    Aco_CoreRef other(owned.get());
    // Removing an engine-created object clears every reference to it, while references to other
    // objects stay set until that object is destroyed.
    ASSERT_TRUE(Core::CoreEngine::Instance().RemoveObject(ship));
    EXPECT_EQ(nullptr, link.GetRef());
    EXPECT_EQ(nullptr, copy.GetRef());
    EXPECT_NE(nullptr, other.GetRef());
    owned.reset();
    EXPECT_EQ(nullptr, other.GetRef());
}

TEST_F(ChannelEngineTest, DebugMessageLineKeepsLinesAndTellsTheObserver) {
    std::vector<std::string> seen;
    globalEngine.ShowDebugMessage.SetObserver([&seen](const std::string& line) { seen.push_back(line); });
    globalEngine.ShowDebugMessage("one");
    globalEngine.ShowDebugMessage(std::string("two"));
    // A null message is kept as an empty line, so the log has three entries and the observer saw
    // the same three.
    globalEngine.ShowDebugMessage(nullptr);
    globalEngine.ShowDebugMessage.SetObserver(nullptr);
    EXPECT_EQ((std::vector<std::string>{"one", "two", ""}), globalEngine.ShowDebugMessage.Lines());
    EXPECT_EQ(globalEngine.ShowDebugMessage.Lines(), seen);

    std::vector<ChannelGuid> depends;
    A3d_Channel::AddChannelGuidDepend(ChannelTypes::kFloat, depends);
    // Adding the same GUID twice leaves a single entry.
    A3d_Channel::AddChannelGuidDepend(ChannelTypes::kFloat, depends);
    EXPECT_EQ(1u, depends.size());
}

}  // namespace
