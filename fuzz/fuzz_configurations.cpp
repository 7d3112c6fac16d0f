// Fuzz target: arbitrary text imported into a vessel main's configuration tree.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

#include "ConfigurationTree.h"
#include "ImportCheck.h"

namespace {

/// Brings a tree an input changed back to its starting text: its configurations are reset, and
/// should anything else have changed, the tree is built anew.
void Restore(std::unique_ptr<ConfigurationTree>& tree, const std::string& start) {
    tree->ResetConfigurations();
    if (tree->Export() != start) {
        tree = std::make_unique<ConfigurationTree>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Building a tree (three built-in configurations of 44 values each) took most of an execution,
    // so the trees are kept across inputs. Everything a configuration tree holds is in what it
    // writes: a tree that writes its starting text is in its starting state.
    static auto tree = std::make_unique<ConfigurationTree>();
    static auto fresh = std::make_unique<ConfigurationTree>();
    static const std::string start = tree->Export();

    // Many inputs write the same text (a mutation in a comment, a number read the same); reading
    // a text back is the same work every time, so each is read back once.
    static std::unordered_set<std::size_t> readBack;

    std::string written = ImportAndExport(*tree, data, size);
    if (written != start) {
        const bool writable = tree->StringsWritable();
        Restore(tree, start);
        if (readBack.size() > 1000000) {
            readBack.clear();
        }
        if (readBack.insert(std::hash<std::string>{}(written)).second) {
            std::string read = written;
            fresh->Import(read);
            // What a tree writes reads back to the same tree: every value survives.
            if (writable && fresh->Export() != written) {
                __builtin_trap();
            }
            Restore(fresh, start);
        }
    }
    Core::ErrorLog::Clear();
    return 0;
}
