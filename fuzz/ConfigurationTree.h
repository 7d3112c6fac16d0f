#pragma once
// A vessel main's stored tree for fuzzing: a main block holding the configuration manager.

#include <map>
#include <memory>
#include <string>

#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "coreframework/serializer/Serializer.h"

/// An "AIMainBase" block with the vessel configuration manager as its child, keys registered
/// and the built-in configurations present.
class ConfigurationTree {
public:
    ConfigurationTree();
    ~ConfigurationTree();

    int Import(std::string& text);
    std::string Export();
    /// Brings the configurations back to the built-in ones as they were built: when the ids are
    /// still those, their starting names and values are copied back (nothing is allocated),
    /// otherwise they are built anew.
    void ResetConfigurations();
    /// False when a configuration's name holds a character stored text cannot carry.
    bool StringsWritable() const;
    VesselAgentConfigurationManager& GetManager() { return _manager; }

private:
    CoreFramework::Serializer _main;
    VesselAgentConfigurationManager _manager;
    /// The built-in configurations as they were built, by id.
    std::map<int, std::unique_ptr<AgentConfiguration>> _builtIn;
};
