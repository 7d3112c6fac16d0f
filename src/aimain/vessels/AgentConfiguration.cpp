/*
 * Holds one configuration's typed values and ties each one to a serializer chunk, so the block can
 * be written and read. The constructor makes one value per key the manager registers, set to the
 * key's default, and binds a chunk to it by address. std::map nodes keep their addresses, so later
 * writes through the setters and CopyFrom land where the chunks read. Getters fall back to the
 * registry default, then to a fixed value.
 */
#include "aimain/vessels/AgentConfiguration.h"

#include <utility>

#include "aimain/vessels/AgentConfigurationManager.h"
#include "coreframework/serializer/TDataChunkPtr.h"

namespace {

/// Own value, else the registry default, else the fallback.
template <class T, class Registry>
T LookUp(const std::map<int, T>& values, const Registry* registry, int id, T fallback) {
    // Example: a float key registered with default 2 and stored as 7 reads 7. An id that is
    // neither registered nor stored reads the fallback, which is 0 for GetFloat.
    const auto own = values.find(id);
    if (own != values.end()) {
        return own->second;
    }
    if (registry != nullptr) {
        const auto key = registry->find(id);
        if (key != registry->end()) {
            return key->second.defaultValue;
        }
    }
    return fallback;
}

template <class T, class Registry>
void StoreIfRegistered(std::map<int, T>& values, const Registry* registry, int id, T value) {
    // An unregistered id is dropped without notice, so it never adds an entry the chunks do not
    // cover. Without a manager every set is ignored.
    if (registry != nullptr && registry->count(id) != 0) {
        values[id] = value;
    }
}

/// Copies the other's values onto the keys this configuration has, in place: the chunks are
/// bound to those values.
template <class T>
void CopyValues(std::map<int, T>& values, const std::map<int, T>& other) {
    // Only keys already present here are touched. Keys the other lacks keep their values, and keys
    // only the other has are ignored.
    for (auto& [id, value] : values) {
        const auto found = other.find(id);
        if (found != other.end()) {
            value = found->second;
        }
    }
}

}  // namespace

AgentConfiguration::AgentConfiguration(std::string name, AgentConfigurationManager* manager, int id)
    : TSerializerProxy("AIAgentConfiguration"), _manager(manager), _name(std::move(name)), _id(id) {
    using CoreFramework::DataChunk;
    using CoreFramework::TDataChunkPtr;
    CoreFramework::Serializer* serializer = GetSerializer();
    if (_manager != nullptr) {
        // Two chunks for Name and ID, plus one per registered key.
        _chunks.reserve(2 + _manager->GetBoolKeys().size() + _manager->GetFloatKeys().size() +
                        _manager->GetIntKeys().size());
    }
    _chunks.emplace_back(
        new TDataChunkPtr<std::string>("Name", &_name, "FailName", DataChunk::kFlagAlwaysWrite));
    serializer->AddAttribute(_chunks.back().get());
    _chunks.emplace_back(new TDataChunkPtr<int>("ID", &_id, 0, DataChunk::kFlagAlwaysWrite));
    serializer->AddAttribute(_chunks.back().get());
    // Without a manager only Name and ID are stored, and every getter returns its fallback.
    if (_manager != nullptr) {
        RegisterValueChunks(_manager->GetBoolKeys(), _boolValues);
        RegisterValueChunks(_manager->GetFloatKeys(), _floatValues);
        RegisterValueChunks(_manager->GetIntKeys(), _intValues);
    }
}

AgentConfiguration::~AgentConfiguration() = default;

template <class Registry, class T>
void AgentConfiguration::RegisterValueChunks(const Registry& registry, std::map<int, T>& values) {
    for (const auto& [id, key] : registry) {
        // The registry is ordered by id like the values, so each value goes in at the end.
        T& value = values.emplace_hint(values.end(), id, key.defaultValue)->second;
        _chunks.emplace_back(new CoreFramework::TDataChunkPtr<T>(key.name, &value, key.defaultValue));
        GetSerializer()->AddElement(_chunks.back().get());
    }
}

bool AgentConfiguration::GetBool(int id) const {
    return LookUp(_boolValues, _manager ? &_manager->GetBoolKeys() : nullptr, id, true);
}

float AgentConfiguration::GetFloat(int id) const {
    return LookUp(_floatValues, _manager ? &_manager->GetFloatKeys() : nullptr, id, 0.0f);
}

int AgentConfiguration::GetInt(int id) const {
    return LookUp(_intValues, _manager ? &_manager->GetIntKeys() : nullptr, id, 0);
}

void AgentConfiguration::SetBool(int id, bool value) {
    StoreIfRegistered(_boolValues, _manager ? &_manager->GetBoolKeys() : nullptr, id, value);
}

void AgentConfiguration::SetFloat(int id, float value) {
    StoreIfRegistered(_floatValues, _manager ? &_manager->GetFloatKeys() : nullptr, id, value);
}

void AgentConfiguration::SetInt(int id, int value) {
    StoreIfRegistered(_intValues, _manager ? &_manager->GetIntKeys() : nullptr, id, value);
}

void AgentConfiguration::CopyFrom(const AgentConfiguration& other) {
    _name = other._name;
    // Values are assigned in place rather than replacing the maps, which would leave the chunks
    // pointing at freed nodes. _id is left unchanged.
    CopyValues(_boolValues, other._boolValues);
    CopyValues(_floatValues, other._floatValues);
    CopyValues(_intValues, other._intValues);
}
