// Fuzz target: arbitrary text imported into a vessel main's configuration tree.

#include <cstddef>
#include <cstdint>

#include "ConfigurationTree.h"
#include "ImportCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConfigurationTree tree;
    ConfigurationTree fresh;
    CheckTextImport(tree, fresh, data, size);
    return 0;
}
