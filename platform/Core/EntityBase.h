#pragma once
// The engine's entity base: name, components, per-frame update and stored-text hooks.

#include <string>

#include "Core/ComponentOwner.h"
#include "Core/RefSupport.h"

namespace Core {

/// Base of every engine entity (AI mains and agents among them).
class EntityBase : public ComponentOwner, public RefSupport {
public:
    EntityBase() = default;
    ~EntityBase() override = default;

    /// One frame; the default updates the components and reports true.
    virtual bool Update(float dt);

    const std::string& GetName() const { return _name; }
    void SetName(const std::string& name) { _name = name; }

    /// Writes the entity's stored text (appended to output); 0 on success.
    virtual int Export(int /*serializerFlag*/, std::string& /*output*/, int /*depth*/) { return 0; }
    /// Reads the entity's stored text (the text may be edited in place); 0 on success.
    virtual int Import(int /*serializerFlag*/, std::string& /*input*/) { return 0; }

private:
    std::string _name;
};

}  // namespace Core
