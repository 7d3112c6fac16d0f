#pragma once
// The registry of configuration keys and the set of numbered agent configurations.

#include <map>
#include <string>

#include "aimain/vessels/AgentConfiguration.h"
#include "coreframework/serializer/TSerializerProxy.h"

/// One registered key: its default and its name in stored text.
template <class T>
struct ConfigurationKey {
    T defaultValue{};
    std::string name;
};

/// Keeps the typed key registries and owns the configurations; stored as an
/// "AgentConfigurations" block holding one block per configuration.
class AgentConfigurationManager : public CoreFramework::TSerializerProxy<AgentConfigurationManager> {
public:
    template <class T>
    using KeyRegistry = std::map<int, ConfigurationKey<T>>;

    AgentConfigurationManager();
    ~AgentConfigurationManager() override;

    /// Writes the configurations, in ascending id order, inside the manager's block.
    int Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) override;
    /// Each stored configuration block: read into a new configuration and added (replacing the
    /// values of one with the same id); a block that fails to read is discarded. Returns 0.
    int OnImportUnknownData(const std::string& type, const std::string& data) override;

    /// Clears the registries and registers the keys.
    virtual void InitializeKeys() = 0;
    /// Builds the built-in configurations when there are none yet.
    virtual void CreateDefaultConfigurations() = 0;

    /// The configuration with that id, or null.
    AgentConfiguration* GetConfiguration(int id) const;
    /// Takes ownership. A configuration with the same id already present takes over the new one's
    /// name and values and stays in place (pointers to it stay valid); the new one is destroyed.
    void AddConfiguration(AgentConfiguration* configuration);
    /// Destroys every configuration.
    void ClearConfigurations();
    const std::map<int, AgentConfiguration*>& GetConfigurations() const { return _configurations; }

    const KeyRegistry<bool>& GetBoolKeys() const { return _boolKeys; }
    const KeyRegistry<float>& GetFloatKeys() const { return _floatKeys; }
    const KeyRegistry<int>& GetIntKeys() const { return _intKeys; }

protected:
    /// Insert or overwrite the registry entry for the id.
    void AddBoolKey(int id, std::string name, bool defaultValue);
    void AddFloatKey(int id, std::string name, float defaultValue);
    void AddIntKey(int id, std::string name, int defaultValue);
    void ClearKeys();

private:
    KeyRegistry<bool> _boolKeys;
    KeyRegistry<float> _floatKeys;
    KeyRegistry<int> _intKeys;
    std::map<int, AgentConfiguration*> _configurations;
};
