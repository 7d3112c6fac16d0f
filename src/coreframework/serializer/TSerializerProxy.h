#pragma once
// The base through which an object takes part in serialization.

#include <memory>
#include <string>

#include "coreframework/serializer/TProxyOwnedSerializer.h"

namespace CoreFramework {

/// Base of a storing class T: owns one serializer, runs the plain writer and reader on it and
/// receives its import notifications (override them in T to learn of every value read).
template <class T>
class TSerializerProxy {
public:
    using ProxySerializer = TProxyOwnedSerializer<TSerializerProxy<T>>;

    TSerializerProxy() : _serializer(std::make_unique<ProxySerializer>(this)) {}
    /// A proxy whose serializer writes and expects the given interface name as its tag.
    explicit TSerializerProxy(const std::string& interfaceName, bool writeTag = true) : TSerializerProxy() {
        SetInterface(interfaceName, writeTag);
    }
    TSerializerProxy(const TSerializerProxy&) = delete;
    TSerializerProxy& operator=(const TSerializerProxy&) = delete;

    virtual int Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) {
        return _serializer->Serializer::Export(flag, output, depth);
    }
    virtual int Import(CustomEnums::SerializerFlag flag, std::string& input) {
        return _serializer->ImportDirect(flag, input);
    }
    virtual int OnImportUnknownData(const std::string&, const std::string&) { return 0; }
    virtual int OnImportUnknownChunk(const std::string&, const std::string&) { return 0; }
    virtual int OnImportChunk(DataChunk*) { return 0; }
    virtual Serializer* GetSerializer() { return _serializer.get(); }
    virtual ~TSerializerProxy() = default;

    /// Sets the tag (the interface name) and whether the serializer writes and expects it.
    void SetInterface(const std::string& interfaceName, bool writeTag) {
        _serializer->SetTag(interfaceName);
        _serializer->SetWriteTag(writeTag);
    }

private:
    std::unique_ptr<ProxySerializer> _serializer;
};

}  // namespace CoreFramework
