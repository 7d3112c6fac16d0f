#pragma once
// The one table from a script's AI main type to the AI main it creates.

#include <memory>

#include "CustomEnums/AIMainType.h"

class AIMainBase;

/// Creates AI mains by type. Each kind of AI adds its row to the table in AIMainTypes.cpp when its
/// main exists; a type without a row is answered like an unknown type.
class AIMainTypes {
public:
    using Creator = std::unique_ptr<AIMainBase> (*)();

    /// A new main of that type, or null when the type has no main.
    static std::unique_ptr<AIMainBase> Create(int type);
    /// Replaces the creator of a type (null removes it), so a host or a test can supply its own
    /// main; returns the previous creator.
    static Creator SetCreator(CustomEnums::AIMainType type, Creator creator);
};
