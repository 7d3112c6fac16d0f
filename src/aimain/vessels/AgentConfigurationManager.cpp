/*
 * Owns the numbered configurations and the key registries they are built from. Configurations join
 * the serializer only while Export runs. Stored configuration blocks come back through
 * OnImportUnknownData, which merges them by id through AddConfiguration.
 */
#include "aimain/vessels/AgentConfigurationManager.h"

#include <utility>

#include "coreframework/Precondition.h"

AgentConfigurationManager::AgentConfigurationManager() : TSerializerProxy("AgentConfigurations") {}

AgentConfigurationManager::~AgentConfigurationManager() {
    ClearConfigurations();
}

int AgentConfigurationManager::Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) {
    CoreFramework::Serializer* serializer = GetSerializer();
    for (const auto& [id, configuration] : _configurations) {
        // Configurations are attached only for this export and detached afterwards, so the
        // serializer holds no pointer to a configuration that ClearConfigurations or
        // AddConfiguration may later delete.
        serializer->AddChild(configuration->GetSerializer());
    }
    const int result = TSerializerProxy::Export(flag, output, depth);
    for (const auto& [id, configuration] : _configurations) {
        serializer->RemoveChild(configuration->GetSerializer());
    }
    return result;
}

int AgentConfigurationManager::OnImportUnknownData(const std::string&, const std::string& data) {
    // The empty name and id -1 stay in place unless the block's own Name and ID are read over
    // them.
    auto* configuration = new AgentConfiguration("", this, -1);
    std::string text = data;
    // A nonzero import result counts as a failure and the partly read configuration is destroyed.
    // 0 is returned in both cases.
    if (configuration->Import(CustomEnums::SerializerFlag_Embedded, text) != 0) {
        delete configuration;
        return 0;
    }
    AddConfiguration(configuration);
    return 0;
}

AgentConfiguration* AgentConfigurationManager::GetConfiguration(int id) const {
    const auto found = _configurations.find(id);
    return found == _configurations.end() ? nullptr : found->second;
}

void AgentConfigurationManager::AddConfiguration(AgentConfiguration* configuration) {
    if (configuration == nullptr) {
        CoreFramework::ReportPrecondition("AgentConfigurationManager::AddConfiguration", "configuration");
        return;
    }
    const auto [position, inserted] = _configurations.emplace(configuration->GetId(), configuration);
    // Adding the same pointer again does nothing.
    if (inserted || position->second == configuration) {
        return;
    }
    // Merging keeps the existing object, so pointers to it stay valid. The pointer passed in must
    // not be used after this.
    position->second->CopyFrom(*configuration);
    delete configuration;
}

void AgentConfigurationManager::ClearConfigurations() {
    for (auto& [id, configuration] : _configurations) {
        delete configuration;
    }
    _configurations.clear();
}

void AgentConfigurationManager::AddBoolKey(int id, std::string name, bool defaultValue) {
    // This overwrites any existing entry. Configurations already built keep the chunks they made
    // at construction.
    _boolKeys[id] = {defaultValue, std::move(name)};
}

void AgentConfigurationManager::AddFloatKey(int id, std::string name, float defaultValue) {
    _floatKeys[id] = {defaultValue, std::move(name)};
}

void AgentConfigurationManager::AddIntKey(int id, std::string name, int defaultValue) {
    _intKeys[id] = {defaultValue, std::move(name)};
}

void AgentConfigurationManager::ClearKeys() {
    _boolKeys.clear();
    _floatKeys.clear();
    _intKeys.clear();
}
