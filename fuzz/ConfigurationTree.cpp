#include "ConfigurationTree.h"

ConfigurationTree::ConfigurationTree() {
    _main.SetTag("AIMainBase");
    _main.SetWriteTag(true);
    _manager.InitializeKeys();
    _manager.CreateDefaultConfigurations();
    _main.AddChild(_manager.GetSerializer());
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
