#pragma once
// The engine's extension for channels with typed child links: link creation, checks and reading.

#include <cstdio>
#include <string>
#include <vector>

#include "Channel/A3d_Channel.h"
#include "Channel/Aco_StringChannel.h"
#include "Channel/Aco_VectorChannel.h"
#include "Channel/ChannelTypes.h"
#include "OrloMathLib/OrloMathLib.h"

/// Typed child links for a channel class: the channel registers itself with CE_SetSelf and then
/// defines, checks and reads its links through this extension.
template <class ChannelBase>
class ChannelExtension {
public:
    ChannelExtension() = default;
    /// A copy keeps the link names but not the source's self pointer: the copy sets its own.
    ChannelExtension(const ChannelExtension& other) : _linkNames(other._linkNames) {}
    ChannelExtension& operator=(const ChannelExtension&) = delete;
    virtual ~ChannelExtension() = default;

    void CE_SetSelf(ChannelBase* self) { _self = self; }
    ChannelBase* CE_GetSelf() const { return _self; }

    /// Whether a child is connected at that link index.
    bool CE_IsChildLinked(unsigned index) const { return Child(index) != nullptr; }
    /// Whether a child is connected there and is of that channel type.
    bool VerifyLink(unsigned index, const ChannelGuid& guid) const {
        const A3d_Channel* child = Child(index);
        return child != nullptr && child->IsOfType(guid);
    }
    /// The text of a string child, or the default.
    const char* CE_GetStringPointer(unsigned index, const char* defaultValue) const {
        const auto* child = dynamic_cast<const Aco_StringChannel*>(Child(index));
        return child != nullptr ? child->GetString() : defaultValue;
    }
    /// The value of a vector child, or the default.
    OrloMathLib::Vec3 CE_GetVector(unsigned index, const OrloMathLib::Vec3& defaultValue) const {
        const auto* child = dynamic_cast<const Aco_VectorChannel*>(Child(index));
        return child != nullptr ? child->GetVector() : defaultValue;
    }
    /// Fires the child at that index; false when none is connected.
    bool CE_ExecuteTrigger(unsigned index) {
        A3d_Channel* child = Child(index);
        if (child == nullptr) {
            return false;
        }
        child->CallChannel();
        return true;
    }

    void CreateValueLink(const char* name, int direction, bool flag) {
        CreateLink(ChannelTypes::kFloat, "Value", name, direction, flag);
    }
    void CreateGenericLink(const char* name, int direction, bool flag) {
        CreateLink(ChannelTypes::kTrigger, "Generic", name, direction, flag);
    }
    void CreateStringLink(const char* name, int direction, bool flag) {
        CreateLink(ChannelTypes::kString, "String", name, direction, flag);
    }
    void CreateVectorLink(const char* name, int direction, bool flag) {
        CreateLink(ChannelTypes::kVector, "Vector", name, direction, flag);
    }

    /// Appends a link to the channel's links; a multi-mode channel records it for a mode instead.
    virtual void CreateLink(const ChannelGuid& typeGuid, const char* typeName, const char* name,
                            int direction, bool flag) {
        if (_self == nullptr) {
            return;
        }
        const unsigned index = _self->GetChildCreationCount();
        ChildCreation creation = ChildCreation::Describe(typeGuid, typeName, name, direction, flag);
        creation.linkIndex = static_cast<int>(index);
        _self->SetChildCreationCount(index + 1);
        _self->SetChildCreateType(creation, index);
        SetChildLinkName(index, name);
    }

    void SetChildLinkName(unsigned index, const char* name) {
        if (_linkNames.size() <= index) {
            _linkNames.resize(index + 1);
        }
        _linkNames[index] = name ? name : "";
    }
    /// The link's name ("" when it has none).
    virtual const char* GetChildLinkName(unsigned index) {
        return index < _linkNames.size() ? _linkNames[index].c_str() : "";
    }

    /// Text for a link that must be connected and is not.
    std::string GetChildLinkErrorText(unsigned index) { return LinkText("MissingChildLink", index); }
    /// Text for a connected link that does not hold what the channel needs.
    std::string GetChildLinkInvalidText(unsigned index) { return LinkText("InvalidChildLink", index); }

private:
    A3d_Channel* Child(unsigned index) const { return _self != nullptr ? _self->GetChild(index) : nullptr; }

    std::string LinkText(const char* what, unsigned index) {
        char text[160];
        std::snprintf(text, sizeof(text), "%s[%u:%s]", what, index, GetChildLinkName(index));
        return text;
    }

    ChannelBase* _self = nullptr;
    std::vector<std::string> _linkNames;
};
