#pragma once
// A vessel main's stored tree for fuzzing: a main block holding the configuration manager.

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
    VesselAgentConfigurationManager& GetManager() { return _manager; }

private:
    CoreFramework::Serializer _main;
    VesselAgentConfigurationManager _manager;
};
