// Fuzz target: arbitrary text imported into a vessel main's configuration tree.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ConfigurationTree.h"
#include "ImportCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Building a tree (three built-in configurations of 44 values each) took most of an execution.
    // Everything a configuration tree holds is in what it writes, so a tree that writes its
    // starting text is in its starting state and serves the next input as it is; only a tree an
    // input changed is built anew, and only then is there a new text to read back.
    static auto tree = std::make_unique<ConfigurationTree>();
    static const std::string start = [] {
        std::string text = tree->Export();
        ConfigurationTree fresh;
        fresh.Import(text);
        return tree->Export();
    }();

    std::string written = ImportAndExport(*tree, data, size);
    if (written != start) {
        tree = std::make_unique<ConfigurationTree>();
        ConfigurationTree fresh;
        fresh.Import(written);
    }
    Core::ErrorLog::Clear();
    return 0;
}
