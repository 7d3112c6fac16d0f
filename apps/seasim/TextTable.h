#pragma once
// Texts that a run repeats many times (names, decisions, commands), each kept once.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Seasim {

/// Hands out one index per distinct text, in the order the texts first came.
class TextTable {
public:
    /// The index of the text, added when new.
    std::uint32_t Index(const std::string& text);
    const std::string& Text(std::uint32_t index) const { return _texts[index]; }
    /// Every text, by index.
    const std::vector<std::string>& Texts() const { return _texts; }

private:
    std::vector<std::string> _texts;
    std::map<std::string, std::uint32_t> _indexes;
};

}  // namespace Seasim
