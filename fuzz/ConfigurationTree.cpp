/*
 * Hangs the vessel configuration manager's serializer under an "AIMainBase" block. It also keeps
 * copies of the built-in configurations made right after creation, so one fuzz input's changes can
 * be undone before the next.
 */
#include "ConfigurationTree.h"

#include <algorithm>

#include "ImportCheck.h"

ConfigurationTree::ConfigurationTree() {
    _main.SetTag("AIMainBase");
    _main.SetWriteTag(true);
    _manager.InitializeKeys();
    _manager.CreateDefaultConfigurations();
    _main.AddChild(_manager.GetSerializer());
    for (const auto& [id, configuration] : _manager.GetConfigurations()) {
        auto copy = std::make_unique<AgentConfiguration>(configuration->GetName(), &_manager, id);
        copy->CopyFrom(*configuration);
        _builtIn.emplace(id, std::move(copy));
    }
}

ConfigurationTree::~ConfigurationTree() = default;

int ConfigurationTree::Import(std::string& text) {
    return _main.Import(CustomEnums::SerializerFlag_Standard, text);
}

std::string ConfigurationTree::Export() {
    std::string text;
    _main.Export(CustomEnums::SerializerFlag_Standard, text, 0);
    return text;
}

void ConfigurationTree::ResetConfigurations() {
    const auto& present = _manager.GetConfigurations();
    // Ids are compared pairwise in iteration order. A different count or any differing id clears
    // the configurations and creates the defaults again.
    const bool sameIds = std::equal(present.begin(), present.end(), _builtIn.begin(), _builtIn.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; });
    if (!sameIds) {
        _manager.ClearConfigurations();
        _manager.CreateDefaultConfigurations();
        return;
    }
    for (const auto& [id, configuration] : present) {
        // at() cannot miss here, since every id was just matched.
        configuration->CopyFrom(*_builtIn.at(id));
    }
}

// Only configuration names are checked.
bool ConfigurationTree::StringsWritable() const {
    for (const auto& [id, configuration] : _manager.GetConfigurations()) {
        if (configuration->GetName().find_first_of(kUnwritable) != std::string::npos) {
            return false;
        }
    }
    return true;
}
