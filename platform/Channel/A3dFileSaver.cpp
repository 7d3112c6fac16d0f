/*
 * Appends blocks to a byte buffer in the layout A3dFileLoader reads: SaveTag, then SaveBlockSize,
 * then SaveDataToFile; the size written must match the data that follows, as nothing checks it.
 */
#include "Channel/A3dFileSaver.h"

#include <cstring>
#include <fstream>

bool A3dFileSaver::SaveTag(const char* tag) {
    if (tag == nullptr || std::strlen(tag) != 4) {
        return false;
    }
    SaveDataToFile(tag, 4);
    return true;
}

void A3dFileSaver::SaveBlockSize(std::uint32_t size) {
    // Low byte first: 0x01020304 is stored as 04 03 02 01.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                   static_cast<std::uint8_t>(size >> 16),
                                   static_cast<std::uint8_t>(size >> 24)};
    SaveDataToFile(bytes, sizeof(bytes));
}

void A3dFileSaver::SaveDataToFile(const void* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return;
    }
    const auto* first = static_cast<const std::uint8_t*>(data);
    _bytes.insert(_bytes.end(), first, first + size);
}

bool A3dFileSaver::WriteFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
    // False when the file could not be opened or written.
    return static_cast<bool>(out);
}
