#pragma once
// The kinds of child link a command of the channel has, and the channel engine's type name of each.

#include <string>

/// What a command's child link holds. The channel engine names a link's type by a string; these are
/// the strings of the kinds the commands use.
enum class LinkKind { CoreRef, CustomEnum, AIMainCC, Value, Generic, String, Vector };

/// The engine's type name of the kind: "CoreRef", "CustomEnum", "AIMainCC", "Value", "Generic", "String"
/// or "Vector".
const char* LinkTypeName(LinkKind kind);

/// The kind the engine's type name stands for; false for a name no command uses.
bool LinkKindOfTypeName(const std::string& typeName, LinkKind& kind);
