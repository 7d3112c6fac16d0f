/*
 * Loads the built module library with dlopen, as the engine does, and looks up its GetType and
 * InitDLL symbols. It checks the type record that GetType returns. It then drives the channel that
 * InitDLL creates through mode selection and one render pass with two linked children. Before each
 * test the fixture silences and clears the engine's debug log so its last line can be compared,
 * and it closes the library after the test.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "Channel/Aco_CoreRef.h"
#include "Channel/Aco_CustomEnum.h"
#include "Channel/ChannelTypeRecord.h"
#include "Channel/EngineInterface.h"
#include "main/Aco_AIMainCC.h"

namespace {

using InitDLLFunction = A3d_Channel* (*)();
using GetTypeFunction = const ChannelTypeRecord* (*)();

constexpr const char* kModulePath = SEASIM_BINARY_DIR "/lib/libseasim_ai.so";

/// Loads the built module library the way the engine does and releases it afterwards.
class ModuleLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        globalEngine.ShowDebugMessage.SetEcho(false);
        globalEngine.ShowDebugMessage.Clear();
        // RTLD_NOW resolves every symbol at load, so an unresolved reference fails here with
        // dlerror's text rather than at the first call.
        _handle = dlopen(kModulePath, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, _handle) << dlerror();
    }
    void TearDown() override {
        if (_handle != nullptr) {
            dlclose(_handle);
        }
    }
    template <class Function>
    Function Find(const char* name) {
        // Yields null when the symbol is absent; the test asserts on that before calling through
        // it.
        return reinterpret_cast<Function>(dlsym(_handle, name));
    }

private:
    void* _handle = nullptr;
};

TEST_F(ModuleLoadTest, EntryPointsCreateAndDescribeTheCommandChannel) {
    const auto getType = Find<GetTypeFunction>("GetType");
    const auto initDLL = Find<InitDLLFunction>("InitDLL");
    ASSERT_NE(nullptr, getType);
    ASSERT_NE(nullptr, initDLL);

    const ChannelTypeRecord* type = getType();
    EXPECT_STREQ("AIMainCC", type->className);
    EXPECT_EQ(ChannelGuid::FromString("5f84a7c2-e12a-4244-b7aa-c492fd4168a8"), type->classGuid);
    EXPECT_EQ(ChannelGuid::FromString("be69ccc4-cfc1-4362-ac81-767d199bbfc3"), type->baseGuid);
    EXPECT_EQ(7, type->typeFlags);

    // The engine owns the channel, knows it by its type and selects commands through the mode
    // channel's operations.
    const std::unique_ptr<A3d_Channel> channel(initDLL());
    ASSERT_NE(nullptr, channel);
    EXPECT_TRUE(channel->IsOfType(type->classGuid));
    EXPECT_TRUE(channel->IsOfType(type->baseGuid));
    // The mode operations belong to the MultiModeChannel base and are reached by a dynamic_cast of
    // the returned A3d_Channel.
    auto* modes = dynamic_cast<MultiModeChannel<Aco_FloatChannel, Aco_AIMainCC>*>(channel.get());
    ASSERT_NE(nullptr, modes);
    modes->BuildModesList(false);
    // Index 0 selects the mode whose name and two child links are checked next.
    modes->SetCurrentModeFromIndex(0);
    EXPECT_STREQ("AIMainCC_CreateAIMain", channel->GetChannelName());
    ASSERT_EQ(2u, channel->GetChildCreationCount());

    Aco_CustomEnum mainType(9.0f, CustomEnumMode::AIMainType);
    Aco_CoreRef mainRef;
    channel->LinkChild(0, &mainType);
    channel->LinkChild(1, &mainRef);
    // After the render pass begins, the channel with both children linked reads as 3, and the last
    // debug line reports the unrecognized main type with the full channel prefix.
    globalEngine.BeginRenderPass();
    EXPECT_EQ(3.0f, channel->GetFloat());
    EXPECT_EQ("AIMainCC_CreateAIMain.CGR[].Channel[AIMainCC_CreateAIMain].UnrecognizedAIMainType[4]",
              globalEngine.ShowDebugMessage.Lines().back());
}

}  // namespace
