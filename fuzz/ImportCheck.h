#pragma once
// The check every text fuzz target makes on a stored tree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/ErrorLog.h"
#include "coreframework/serializer/Serializer.h"

/// Characters a string value cannot hold and still be read back from stored text as it was
/// written: quotes end attributes, angle brackets start and end elements and comments, line
/// breaks end lines.
inline constexpr const char* kUnwritable = "\"<>\n\r";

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
/// read back into fresh, and fresh must then write the same text, unless the tree holds a string
/// the format cannot carry (nothing is escaped). A value finer than the precision it is written
/// with is written rounded, and once rounded to its default it is no longer written at all: the
/// first text written may lose such a value once, but the text fresh writes must then hold.
template <class Tree>
void CheckTextImport(Tree& tree, Tree& fresh, const std::uint8_t* data, std::size_t size) {
    const std::string written = ImportAndExport(tree, data, size);
    std::string read = written;
    fresh.Import(read);
    const std::string again = fresh.Export();
    if (tree.StringsWritable() && again != written) {
        Tree third;
        std::string reread = again;
        third.Import(reread);
        if (third.Export() != again) {
            __builtin_trap();
        }
    }
    Core::ErrorLog::Clear();
}
