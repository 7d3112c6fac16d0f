#pragma once
// The base through which an object takes part in serialization.

#include <memory>
#include <string>

#include "coreframework/serializer/TProxyOwnedSerializer.h"

namespace CoreFramework {

/// Base of a storing class T: owns one serializer, runs the plain writer and reader on it and
/// receives its import notifications (override them in T to learn of every value read). The
/// serializer is made at its first use, so objects whose state is never stored cost no memory for it.
template <class T>
class TSerializerProxy {
public:
    using ProxySerializer = TProxyOwnedSerializer<TSerializerProxy<T>>;

    TSerializerProxy() = default;
    /// A proxy whose serializer writes and expects the given interface name as its tag.
    explicit TSerializerProxy(const std::string& interfaceName, bool writeTag = true) : TSerializerProxy() {
        SetInterface(interfaceName, writeTag);
    }
    TSerializerProxy(const TSerializerProxy&) = delete;
    TSerializerProxy& operator=(const TSerializerProxy&) = delete;

    virtual int Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) {
        return Proxy()->Serializer::Export(flag, output, depth);
    }
    virtual int Import(CustomEnums::SerializerFlag flag, std::string& input) {
        return Proxy()->ImportDirect(flag, input);
    }
    virtual int OnImportUnknownData(const std::string&, const std::string&) { return 0; }
    virtual int OnImportUnknownChunk(const std::string&, const std::string&) { return 0; }
    virtual int OnImportChunk(DataChunk*) { return 0; }
    virtual Serializer* GetSerializer() { return Proxy(); }
    virtual ~TSerializerProxy() = default;

    /// Sets the tag (the interface name) and whether the serializer writes and expects it.
    void SetInterface(const std::string& interfaceName, bool writeTag) {
        _interfaceName = interfaceName;
        _writeTag = writeTag;
        _interfaceSet = true;
        if (_serializer) {
            _serializer->SetTag(interfaceName);
            _serializer->SetWriteTag(writeTag);
        }
    }

protected:
    /// Called once, right after the serializer is made: the place to register the stored values.
    virtual void OnSerializerCreated() {}

private:
    ProxySerializer* Proxy() {
        if (!_serializer) {
            _serializer = std::make_unique<ProxySerializer>(this);
            if (_interfaceSet) {
                _serializer->SetTag(_interfaceName);
                _serializer->SetWriteTag(_writeTag);
            }
            OnSerializerCreated();
        }
        return _serializer.get();
    }

    std::unique_ptr<ProxySerializer> _serializer;
    std::string _interfaceName;
    bool _writeTag = false;
    bool _interfaceSet = false;
};

}  // namespace CoreFramework
