#pragma once
// The state flag handed through every serializer export and import.

namespace CustomEnums {

/// How a serializer tree is written or read: standard writes each element's own tag, embedded
/// (used when a stored block is read on its own, or a fragment is wanted) leaves the own tags out.
enum SerializerFlag : int {
    SerializerFlag_Standard = 0,
    SerializerFlag_Embedded = 1,
};

}  // namespace CustomEnums
