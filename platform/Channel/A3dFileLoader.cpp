/*
 * Reads a byte buffer as a sequence of blocks, each a 4-byte tag, a 32-bit little-endian size and
 * the data. GetInfoIfTag makes the next block current and CopyTagData copies from it; the current
 * block is skipped after CopyTagData copies it or before GetInfoIfTag reads the next header.
 */
#include "Channel/A3dFileLoader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

bool A3dFileLoader::ReadFile(const std::string& path, A3dFileLoader& loader) {
    loader = A3dFileLoader({});
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    loader._bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool A3dFileLoader::GetInfoIfTag(const char* tag) {
    // An unread current block is passed over first; a tag that does not match leaves the position
    // at its header, so another tag can be tried.
    SkipCurrentBlock();
    if (tag == nullptr || std::strlen(tag) != 4 || _bytes.size() - _position < 8) {
        return false;
    }
    const std::uint8_t* header = _bytes.data() + _position;
    if (std::memcmp(header, tag, 4) != 0) {
        return false;
    }
    const std::uint32_t size =
        static_cast<std::uint32_t>(header[4]) | static_cast<std::uint32_t>(header[5]) << 8 |
        static_cast<std::uint32_t>(header[6]) << 16 | static_cast<std::uint32_t>(header[7]) << 24;
    if (size > _bytes.size() - _position - 8) {
        return false;
    }
    _position += 8;
    _hasBlock = true;
    _blockSize = size;
    return true;
}

bool A3dFileLoader::CopyTagData(void* destination, std::size_t capacity) {
    if (!_hasBlock || destination == nullptr) {
        return false;
    }
    // A 12-byte block copied into 4 bytes fills those 4 and still advances past all 12.
    const std::size_t count = std::min<std::size_t>(capacity, _blockSize);
    if (count > 0) {
        std::memcpy(destination, _bytes.data() + _position, count);
    }
    SkipCurrentBlock();
    return true;
}

void A3dFileLoader::SkipCurrentBlock() {
    if (_hasBlock) {
        _position += _blockSize;
        _hasBlock = false;
        _blockSize = 0;
    }
}
