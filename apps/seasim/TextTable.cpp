/*
 * Interns texts: each new text takes the next index, and repeats get their first index.
 */
#include "TextTable.h"

namespace Seasim {

std::uint32_t TextTable::Index(const std::string& text) {
    const auto [it, added] = _indexes.emplace(text, static_cast<std::uint32_t>(_texts.size()));
    if (added) {
        _texts.push_back(text);
    }
    return it->second;
}

}  // namespace Seasim
