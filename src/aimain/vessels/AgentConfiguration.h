#pragma once
// One numbered, named agent configuration: a value for every key its manager registers.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "coreframework/serializer/TSerializerProxy.h"

class AgentConfigurationManager;

/// A configuration holding a bool, float or int value per registered key; stored as an
/// "AIAgentConfiguration" block with its "Name" and "ID" and one value per key name.
class AgentConfiguration : public CoreFramework::TSerializerProxy<AgentConfiguration> {
public:
    /// Takes a value for every key of the manager's registries, each at its default.
    AgentConfiguration(std::string name, AgentConfigurationManager* manager, int id);
    ~AgentConfiguration() override;

    /// The configuration's own value, else the registry default, else true.
    bool GetBool(int id) const;
    /// The configuration's own value, else the registry default, else 0.
    float GetFloat(int id) const;
    /// The configuration's own value, else the registry default, else 0.
    int GetInt(int id) const;
    /// Values are stored only for keys the matching registry holds.
    void SetBool(int id, bool value);
    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    /// Takes over the other configuration's name and values; the id stays.
    void CopyFrom(const AgentConfiguration& other);

    const std::string& GetName() const { return _name; }
    int GetId() const { return _id; }
    AgentConfigurationManager* GetManager() const { return _manager; }

private:
    template <class Registry, class T>
    void RegisterValueChunks(const Registry& registry, std::map<int, T>& values);

    AgentConfigurationManager* _manager;
    std::string _name;
    int _id;
    std::map<int, bool> _boolValues;
    std::map<int, float> _floatValues;
    std::map<int, int> _intValues;
    std::vector<std::unique_ptr<CoreFramework::DataChunk>> _chunks;
};
