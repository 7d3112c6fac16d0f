/*
 * Holds one 3D vector as a channel whose type identifier is the engine's vector type.
 */
#pragma once
// A channel holding a 3D vector.

#include "Channel/A3d_Channel.h"
#include "Channel/ChannelTypes.h"
#include "OrloMathLib/OrloMathLib.h"

/// A vector child.
class Aco_VectorChannel : public A3d_Channel {
public:
    static constexpr const char* kClassName = "Aco_VectorChannel";

    Aco_VectorChannel() = default;
    explicit Aco_VectorChannel(const OrloMathLib::Vec3& value) : _value(value) {}
    Aco_VectorChannel(const Aco_VectorChannel&) = default;

    ChannelGuid GetChannelGuid() const override { return ChannelTypes::kVector; }

    // The reference points into the channel and follows SetVector, so copy it to keep a value.
    const OrloMathLib::Vec3& GetVector() const { return _value; }
    void SetVector(const OrloMathLib::Vec3& value) { _value = value; }

private:
    OrloMathLib::Vec3 _value;
};
