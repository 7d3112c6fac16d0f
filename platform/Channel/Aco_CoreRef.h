#pragma once
// A channel holding a reference to an engine object (an entity, a scene object, a mesh).

#include "Channel/A3d_Channel.h"
#include "Channel/ChannelTypes.h"

namespace Core {
class RefSupport;
}

/// A child that holds a Core::RefSupport pointer; the referenced object is not owned. Every
/// engine object clears itself from all reference channels as it is destroyed.
class Aco_CoreRef : public A3d_Channel {
public:
    static constexpr const char* kClassName = "Aco_CoreRef";

    Aco_CoreRef() : Aco_CoreRef(nullptr) {}
    explicit Aco_CoreRef(Core::RefSupport* ref);
    Aco_CoreRef(const Aco_CoreRef& other);
    ~Aco_CoreRef() override;

    /// Clears every live reference channel holding that object; returns how many were cleared.
    static unsigned ForgetEverywhere(const Core::RefSupport* ref);

    ChannelGuid GetChannelGuid() const override { return ChannelTypes::kCoreRef; }

    Core::RefSupport* GetRef() const { return _ref; }
    void SetRef(Core::RefSupport* ref) { _ref = ref; }
    void ResetRef() { _ref = nullptr; }

private:
    Core::RefSupport* _ref = nullptr;
};
