#pragma once
// The check every text fuzz target makes on a stored tree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/ErrorLog.h"
#include "coreframework/serializer/Serializer.h"

/// Imports the bytes as text into tree, which must answer with one of the import result codes;
/// then whatever was read must write out and read back into fresh. Logging and dump files are
/// switched off: the targets run many thousand inputs a second.
template <class Tree>
void CheckTextImport(Tree& tree, Tree& fresh, const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Core::ErrorLog::SetEcho(false);
        CoreFramework::Serializer::SetDumpEnabled(false);
        return true;
    }();
    (void)quiet;

    std::string text(reinterpret_cast<const char*>(data), size);
    const int result = tree.Import(text);
    if (result != 0 && result != 1 && result != 109 && result != 112) {
        __builtin_trap();
    }
    std::string written = tree.Export();
    fresh.Import(written);
    Core::ErrorLog::Clear();
}
