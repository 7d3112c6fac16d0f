#pragma once
// Writer of the engine's channel files: tagged blocks, each a 4-character tag, a size and the data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Collects tagged blocks in memory; the bytes can be written to a file.
class A3dFileSaver {
public:
    /// Writes a 4-character tag; any other length is refused.
    bool SaveTag(const char* tag);
    /// Writes the size of the block that follows, 32-bit little-endian.
    void SaveBlockSize(std::uint32_t size);
    /// Writes the block's bytes.
    void SaveDataToFile(const void* data, std::size_t size);

    const std::vector<std::uint8_t>& GetBytes() const { return _bytes; }
    bool WriteFile(const std::string& path) const;

private:
    std::vector<std::uint8_t> _bytes;
};
