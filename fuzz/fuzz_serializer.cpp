// Fuzz target: arbitrary text imported into a serializer holding a chunk of every value type, and
// the same bytes read as the chunks' binary form.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ChunkTree.h"
#include "Core/ErrorLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Core::ErrorLog::SetEcho(false);
        CoreFramework::Serializer::SetDumpEnabled(false);
        return true;
    }();
    (void)quiet;

    ChunkTree tree;
    std::string text(reinterpret_cast<const char*>(data), size);
    const int result = tree.Import(text);
    if (result != 0 && result != 1 && result != 109 && result != 112) {
        __builtin_trap();
    }
    std::string written = tree.Export();
    ChunkTree fresh;
    fresh.Import(written);

    CoreFramework::BitStream stream(data, size);
    fresh.ReadBinary(stream);
    Core::ErrorLog::Clear();
    return 0;
}
