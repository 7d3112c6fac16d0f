// Fuzz target: arbitrary text imported into a serializer holding a chunk of every value type, and
// the same bytes read as the chunks' binary form.

#include <cstddef>
#include <cstdint>

#include "ChunkTree.h"
#include "ImportCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ChunkTree tree;
    ChunkTree fresh;
    CheckTextImport(tree, fresh, data, size);
    CoreFramework::BitStream stream(data, size);
    fresh.ReadBinary(stream);
    return 0;
}
