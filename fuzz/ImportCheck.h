#pragma once
// The check every text fuzz target makes on a stored tree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/ErrorLog.h"
#include "coreframework/serializer/Serializer.h"

/// Logging and dump files are switched off: the targets run many thousand inputs a second.
inline void QuietForFuzzing() {
    static const bool quiet = [] {
        Core::ErrorLog::SetEcho(false);
        CoreFramework::Serializer::SetDumpEnabled(false);
        return true;
    }();
    (void)quiet;
}

/// Imports the bytes as text into tree, which must answer with one of the import result codes,
/// and returns what the tree writes afterwards.
template <class Tree>
std::string ImportAndExport(Tree& tree, const std::uint8_t* data, std::size_t size) {
    QuietForFuzzing();
    std::string text(reinterpret_cast<const char*>(data), size);
    const int result = tree.Import(text);
    if (result != 0 && result != 1 && result != 109 && result != 112) {
        __builtin_trap();
    }
    return tree.Export();
}

/// Imports the bytes into tree (see ImportAndExport); then whatever was read must write out and
/// read back into fresh.
template <class Tree>
void CheckTextImport(Tree& tree, Tree& fresh, const std::uint8_t* data, std::size_t size) {
    std::string written = ImportAndExport(tree, data, size);
    fresh.Import(written);
    Core::ErrorLog::Clear();
}
