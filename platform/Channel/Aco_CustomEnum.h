#pragma once
// A channel holding an enumeration value of one of the engine's enumeration kinds.

#include "Channel/Aco_FloatChannel.h"

/// Enumeration kinds the engine knows; a kind selects the list of names a value belongs to.
enum class CustomEnumMode : int {
    AIMainType = 26,
    AIEventType = 50,
    RADPointType = 53,
};

/// An enumeration child: a float value tagged with its enumeration kind.
class Aco_CustomEnum : public Aco_FloatChannel {
public:
    static constexpr const char* kClassName = "Aco_CustomEnum";

    Aco_CustomEnum() = default;
    Aco_CustomEnum(float value, CustomEnumMode kind) { SetFloatExt(value, kind); }
    Aco_CustomEnum(const Aco_CustomEnum&) = default;

    ChannelGuid GetChannelGuid() const override { return ChannelTypes::kCustomEnum; }
    bool IsOfType(const ChannelGuid& guid) const override {
        return guid == ChannelTypes::kCustomEnum || Aco_FloatChannel::IsOfType(guid);
    }

    /// The value as a float, read as the given kind.
    float GetFloatExt(CustomEnumMode) { return GetFloat(); }
    void SetFloatExt(float value, CustomEnumMode kind) {
        SetFloat(value);
        _kind = kind;
    }
    /// Kind of the last value written.
    CustomEnumMode GetKind() const { return _kind; }

private:
    CustomEnumMode _kind = CustomEnumMode::AIMainType;
};
