/*
 * Checks the vessel agent-configuration manager: the key registry it builds, the three built-in
 * configurations, how reads fall back when a value is unset, and how Import and Export turn
 * configurations into nested tag text and back. Each test gets a fresh manager whose keys are
 * registered in SetUp, with log output quieted by the base fixture. The Exported helper renders
 * any manager's configurations as one string, so tests can compare the output exactly. Some tests
 * depend on call order: importing before CreateDefaultConfigurations stops the built-ins from
 * being added, and a configuration may be built before InitializeKeys runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/ErrorLog.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "support/QuietLog.h"

namespace {

using CustomEnums::SerializerFlag_Standard;

class AgentConfigurationTest : public SeasimTest::QuietLog<> {
protected:
    void SetUp() override {
        QuietLog::SetUp();
        // Registering here gives every test the full registry; tests that need a manager without
        // keys, or a second one, build their own.
        manager.InitializeKeys();
    }

    std::string Exported(AgentConfigurationManager& from) {
        std::string text;
        // Indent level 0, and Export's return value is ignored; each call writes into a fresh
        // string, so output never accumulates between calls.
        from.Export(SerializerFlag_Standard, text, 0);
        return text;
    }

    VesselAgentConfigurationManager manager;
};

TEST_F(AgentConfigurationTest, RegistersTheVesselKeys) {
    // 44 keys in all across the three typed maps, exactly 2 of them int keys, which leaves the 42
    // bool and float keys checked after re-registering.
    EXPECT_EQ(44u,
              manager.GetBoolKeys().size() + manager.GetFloatKeys().size() + manager.GetIntKeys().size());
    EXPECT_EQ(2u, manager.GetIntKeys().size());
    EXPECT_EQ(0.3f, manager.GetFloatKeys().at(VesselKey::FollowRepathfindRatio).defaultValue);
    // rbegin is the last bool entry in key order, so this names the bool key with the highest id.
    EXPECT_EQ("KeepDebugTrail", manager.GetBoolKeys().rbegin()->second.name);
    EXPECT_EQ("OnPathCheckPolygonCount", manager.GetIntKeys().at(310).name);
    // A second registration must not duplicate or drop entries: the bool and float counts stay at
    // 42.
    manager.InitializeKeys();
    EXPECT_EQ(42u, manager.GetBoolKeys().size() + manager.GetFloatKeys().size());
}

TEST_F(AgentConfigurationTest, BuildsTheThreeBuiltInConfigurationsOnce) {
    EXPECT_TRUE(manager.GetConfigurations().empty());
    manager.CreateDefaultConfigurations();
    AgentConfiguration* player = manager.GetConfiguration(1);
    // The second call finds configurations already present and adds nothing, so the pointer taken
    // between the two calls still names configuration 1.
    manager.CreateDefaultConfigurations();
    ASSERT_EQ(3u, manager.GetConfigurations().size());
    EXPECT_EQ(player, manager.GetConfiguration(1));
    // The built-ins take ids 0, 1 and 2; asking for any other id gives nullptr.
    EXPECT_EQ(nullptr, manager.GetConfiguration(3));
    EXPECT_EQ("Normal", manager.GetConfiguration(0)->GetName());
    EXPECT_EQ("Player", player->GetName());
    EXPECT_EQ("Autopilot", manager.GetConfiguration(2)->GetName());

    // The stored form holds just the values that differ from the registry defaults.
    EXPECT_EQ(
        "<AgentConfigurations>\n"
        "\t<AIAgentConfiguration Name=\"Normal\" ID=\"0\">\n"
        "\t</AIAgentConfiguration>\n"
        "\t<AIAgentConfiguration Name=\"Player\" ID=\"1\">\n"
        "\t\t<ControlIsPassive>true</ControlIsPassive>\n"
        "\t\t<HasPathFollower>false</HasPathFollower>\n"
        "\t\t<HasCommandHandler>false</HasCommandHandler>\n"
        "\t\t<HasIvP>false</HasIvP>\n"
        "\t\t<DoUpdate>false</DoUpdate>\n"
        "\t\t<DoPostUpdate>false</DoPostUpdate>\n"
        "\t</AIAgentConfiguration>\n"
        "\t<AIAgentConfiguration Name=\"Autopilot\" ID=\"2\">\n"
        "\t\t<PathFollowerStayOnStarboard>false</PathFollowerStayOnStarboard>\n"
        "\t\t<EnvironmentAvoidanceBehaviorEnabled>false</EnvironmentAvoidanceBehaviorEnabled>\n"
        "\t\t<HasColregBehaviors>false</HasColregBehaviors>\n"
        "\t\t<ThrowAutopilotEvents>true</ThrowAutopilotEvents>\n"
        "\t</AIAgentConfiguration>\n"
        "</AgentConfigurations>\n",
        Exported(manager));
    // Exporting leaves no configuration attached to the manager's serializer.
    EXPECT_TRUE(manager.GetSerializer()->GetChildren().empty());
}

TEST_F(AgentConfigurationTest, ReadsFallBackToRegistryDefaultsThenToFixedValues) {
    // Built on the stack with id 5 and never added to the manager; its reads still go to the
    // manager's registry for defaults.
    AgentConfiguration configuration("Tug", &manager, 5);
    EXPECT_FALSE(configuration.GetBool(VesselKey::DoUpdateEveryFrame));
    EXPECT_EQ(30.0f, configuration.GetFloat(VesselKey::TargetObjectResetDistance));
    EXPECT_EQ(5, configuration.GetInt(VesselKey::MaxNumberRestartTries));
    // Key 999 is registered under no type, so these sets are dropped and the reads below get the
    // fixed fallbacks: true for bool, 0 for float.
    configuration.SetBool(999, false);
    configuration.SetFloat(999, 4.0f);
    configuration.SetInt(VesselKey::HasType, 4);  // registered as bool, not as int
    EXPECT_TRUE(configuration.GetBool(999));
    EXPECT_EQ(0.0f, configuration.GetFloat(999));
    // An int read of a key registered only as bool ignores the value set for it and gives 0.
    EXPECT_EQ(0, configuration.GetInt(VesselKey::HasType));
    configuration.SetInt(VesselKey::OnPathCheckPolygonCount, 8);
    EXPECT_EQ(8, configuration.GetInt(VesselKey::OnPathCheckPolygonCount));

    // A configuration made before the keys exist still answers from the registry.
    VesselAgentConfigurationManager empty;
    AgentConfiguration early("Early", &empty, 0);
    empty.InitializeKeys();
    // Defaults are looked up at read time, not copied at construction, so keys registered after
    // the configuration was built are still seen.
    EXPECT_EQ(1000.0f, early.GetFloat(VesselKey::StayOnStarboardUpperBound));
}

TEST_F(AgentConfigurationTest, ImportedBlockReplacesValuesInPlace) {
    manager.CreateDefaultConfigurations();
    AgentConfiguration* player = manager.GetConfiguration(1);
    std::string text =
        "<AgentConfigurations>\n"
        "\t<AIAgentConfiguration Name=\"Pilot\" ID=\"1\">\n"
        "\t\t<DoUpdate>true</DoUpdate>\n"
        "\t\t<Bogus>false</Bogus>\n"
        "\t</AIAgentConfiguration>\n"
        "\t<AIAgentConfiguration Name=\"Broken\" ID=\"2>\n"
        "\t\t<DoUpdate>false</DoUpdate>\n"
        "\t</AIAgentConfiguration>\n"
        "</AgentConfigurations>\n";
    // Import reports 0 although one block's ID attribute lacks its closing quote and another block
    // holds an unregistered key.
    EXPECT_EQ(0, manager.Import(SerializerFlag_Standard, text));
    ASSERT_EQ(3u, manager.GetConfigurations().size());
    // A block whose id is already stored updates that object in place, renaming it, instead of
    // replacing the pointer.
    EXPECT_EQ(player, manager.GetConfiguration(1));
    EXPECT_EQ("Pilot", player->GetName());
    EXPECT_TRUE(player->GetBool(VesselKey::DoUpdate));
    // Every key the block leaves out is at its registry default, not at the built-in value.
    EXPECT_FALSE(player->GetBool(VesselKey::ControlIsPassive));
    EXPECT_TRUE(player->GetBool(VesselKey::HasIvP));
    // The malformed block is discarded; the built-in configuration 2 is untouched.
    EXPECT_EQ("Autopilot", manager.GetConfiguration(2)->GetName());
    // DoUpdate keeps its registry default of true for Autopilot, because the false in the
    // discarded block was never applied.
    EXPECT_TRUE(manager.GetConfiguration(2)->GetBool(VesselKey::DoUpdate));
    // The unregistered key was not added.
    EXPECT_EQ(std::string::npos, Exported(manager).find("Bogus"));
}

TEST_F(AgentConfigurationTest, ConfigurationsImportedFirstReplaceTheBuiltInOnes) {
    std::string text =
        "<AgentConfigurations>\n<AIAgentConfiguration Name=\"Only\" ID=\"7\">\n"
        "<PathFindTimeMs>3.5</PathFindTimeMs>\n</AIAgentConfiguration>\n</AgentConfigurations>\n";
    EXPECT_EQ(0, manager.Import(SerializerFlag_Standard, text));
    manager.CreateDefaultConfigurations();
    // Import filled the empty manager with configuration 7, so CreateDefaultConfigurations saw a
    // non-empty set and added none of the built-ins.
    ASSERT_EQ(1u, manager.GetConfigurations().size());
    EXPECT_EQ(3.5f, manager.GetConfiguration(7)->GetFloat(VesselKey::PathFindTimeMs));
}

TEST_F(AgentConfigurationTest, AddingTheSameIdKeepsTheStoredObject) {
    auto* first = new AgentConfiguration("First", &manager, 4);
    manager.AddConfiguration(first);
    auto* second = new AgentConfiguration("Second", &manager, 4);
    second->SetFloat(VesselKey::GoalBehaviorPriority, 2.5f);
    // A different object with a stored id is not kept as a second entry: its name and values are
    // copied into the object already stored.
    manager.AddConfiguration(second);
    manager.AddConfiguration(first);  // adding the stored object again changes nothing
    ASSERT_EQ(1u, manager.GetConfigurations().size());
    EXPECT_EQ(first, manager.GetConfiguration(4));
    EXPECT_EQ("Second", first->GetName());
    EXPECT_EQ(2.5f, first->GetFloat(VesselKey::GoalBehaviorPriority));
}

TEST_F(AgentConfigurationTest, ConfigurationWithOnlyDefaultValuesSurvivesTheRoundTrip) {
    manager.CreateDefaultConfigurations();
    // Normal exports as an empty block because all its values are defaults; the import must still
    // create configuration 0 from it.
    std::string input = Exported(manager);
    VesselAgentConfigurationManager restored;
    restored.InitializeKeys();
    EXPECT_EQ(0, restored.Import(SerializerFlag_Standard, input));
    ASSERT_NE(nullptr, restored.GetConfiguration(0));
    EXPECT_EQ("Normal", restored.GetConfiguration(0)->GetName());
    EXPECT_EQ(3u, restored.GetConfigurations().size());
}

TEST_F(AgentConfigurationTest, ExportImportRoundTripRestoresEveryConfiguration) {
    manager.CreateDefaultConfigurations();
    AgentConfiguration* normal = manager.GetConfiguration(0);
    normal->SetFloat(VesselKey::StayOnStarboardLowerBound, 123.456f);
    // 16777217 is 2^24 + 1, which a float cannot hold, so the stored value is already 16777216;
    // the round trip only has to reproduce it exactly.
    normal->SetFloat(VesselKey::PlayerCollisionSailDistance, 16777217.0f);
    normal->SetInt(VesselKey::MaxNumberRestartTries, -3);
    auto* custom = new AgentConfiguration("Harbour tug", &manager, 12);
    custom->SetBool(VesselKey::KeepDebugTrail, true);
    custom->SetFloat(VesselKey::FollowRepathfindRatio, 0.1f);
    manager.AddConfiguration(custom);
    // A leading XML comment line checks that Import skips it; the comparison below drops
    // everything up to the first newline.
    const std::string first = "<!-- saved -->\n" + Exported(manager);

    VesselAgentConfigurationManager restored;
    restored.InitializeKeys();
    std::string input = first;
    EXPECT_EQ(0, restored.Import(SerializerFlag_Standard, input));
    // Re-exporting the restored manager must give the same text byte for byte, so float values
    // such as 123.456f must survive being written and read back.
    EXPECT_EQ(first.substr(first.find('\n') + 1), Exported(restored));
    ASSERT_EQ(4u, restored.GetConfigurations().size());
    // Every registered key of every configuration, including keys left at their defaults, must
    // read the same in both managers.
    for (const auto& [id, original] : manager.GetConfigurations()) {
        const AgentConfiguration* copy = restored.GetConfiguration(id);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(original->GetName(), copy->GetName());
        for (const auto& [key, entry] : manager.GetBoolKeys()) {
            EXPECT_EQ(original->GetBool(key), copy->GetBool(key)) << entry.name;
        }
        for (const auto& [key, entry] : manager.GetFloatKeys()) {
            EXPECT_EQ(original->GetFloat(key), copy->GetFloat(key)) << entry.name;
        }
        for (const auto& [key, entry] : manager.GetIntKeys()) {
            EXPECT_EQ(original->GetInt(key), copy->GetInt(key)) << entry.name;
        }
    }
}

}  // namespace
