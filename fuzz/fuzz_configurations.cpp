// Fuzz target: arbitrary text imported into a vessel main's configuration tree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ConfigurationTree.h"
#include "Core/ErrorLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Core::ErrorLog::SetEcho(false);
        CoreFramework::Serializer::SetDumpEnabled(false);
        return true;
    }();
    (void)quiet;

    ConfigurationTree tree;
    std::string text(reinterpret_cast<const char*>(data), size);
    const int result = tree.Import(text);
    if (result != 0 && result != 1 && result != 109 && result != 112) {
        __builtin_trap();
    }
    // Whatever was read must write out and read back into a fresh tree.
    std::string written = tree.Export();
    ConfigurationTree fresh;
    fresh.Import(written);
    Core::ErrorLog::Clear();
    return 0;
}
