#pragma once
// A serializer whose export and import run through its owner.

#include <string>

#include "coreframework/serializer/TOwnedSerializer.h"

namespace CoreFramework {

/// Owned serializer that also hands Export and Import to the owner, so that a parent writing or
/// reading its children reaches the owner's overrides; the owner reads through ImportDirect.
template <class T>
class TProxyOwnedSerializer : public TOwnedSerializer<T> {
public:
    explicit TProxyOwnedSerializer(T* owner) : TOwnedSerializer<T>(owner) {}

    int Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) override {
        return this->_owner->Export(flag, output, depth);
    }
    int Import(CustomEnums::SerializerFlag flag, std::string& input) override {
        return this->_owner->Import(flag, input);
    }
    /// The plain reader of the serializer, without handing over to the owner.
    virtual int ImportDirect(CustomEnums::SerializerFlag flag, std::string& input) {
        return Serializer::Import(flag, input);
    }
};

}  // namespace CoreFramework
