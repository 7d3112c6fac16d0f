/*
 * Maps each link kind to the channel engine's type name and back; the reverse lookup searches a
 * table of every kind.
 */
#include "main/LinkKind.h"

#include <array>

#include "main/Aco_AIMainCC.h"

namespace {

// Lists all seven enumerators so LinkKindOfTypeName can try each one; a kind added to the enum but
// not here can never be found by name.
constexpr std::array<LinkKind, 7> kKinds = {LinkKind::CoreRef, LinkKind::CustomEnum, LinkKind::AIMainCC,
                                            LinkKind::Value,   LinkKind::Generic,    LinkKind::String,
                                            LinkKind::Vector};

}  // namespace

const char* LinkTypeName(LinkKind kind) {
    switch (kind) {
        case LinkKind::CoreRef:
            return "CoreRef";
        case LinkKind::CustomEnum:
            return "CustomEnum";
        case LinkKind::AIMainCC:
            // A link to another command channel is typed by the channel's class name.
            return Aco_AIMainCC::kChannelClassName;
        case LinkKind::Value:
            return "Value";
        case LinkKind::Generic:
            return "Generic";
        case LinkKind::String:
            return "String";
        case LinkKind::Vector:
            return "Vector";
    }
    return "";
}

// Linear search in kKinds order that takes the first exact, case-sensitive match, e.g. "Vector"
// sets kind to LinkKind::Vector; with no match kind is left untouched.
bool LinkKindOfTypeName(const std::string& typeName, LinkKind& kind) {
    for (const LinkKind candidate : kKinds) {
        if (typeName == LinkTypeName(candidate)) {
            kind = candidate;
            return true;
        }
    }
    return false;
}
