#pragma once
// A serializer that tells its owner of every value it reads.

#include <string>

#include "coreframework/serializer/Serializer.h"

namespace CoreFramework {

/// Serializer held by an owner of class T; the import notifications go to the owner's operations
/// of the same names.
template <class T>
class TOwnedSerializer : public Serializer {
public:
    explicit TOwnedSerializer(T* owner) : _owner(owner) {}

    int OnImportUnknownData(const std::string& key, const std::string& text) override {
        return _owner->OnImportUnknownData(key, text);
    }
    int OnImportUnknownChunk(const std::string& key, const std::string& text) override {
        return _owner->OnImportUnknownChunk(key, text);
    }
    int OnImportChunk(DataChunk* chunk) override { return _owner->OnImportChunk(chunk); }

    T* GetOwner() const { return _owner; }

protected:
    T* _owner;
};

}  // namespace CoreFramework
