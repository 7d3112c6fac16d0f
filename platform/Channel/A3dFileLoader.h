#pragma once
// Reader of the engine's channel files: tagged blocks read in order, copied into bounded destinations.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

/// Reads tagged blocks in file order; a block's data is never copied past its destination.
class A3dFileLoader {
public:
    explicit A3dFileLoader(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}
    /// Reads a whole file; false (and an empty loader) when it cannot be read.
    static bool ReadFile(const std::string& path, A3dFileLoader& loader);

    /// True when the next block carries this tag; the block then becomes the current one. A block
    /// whose size runs past the end of the data counts as absent.
    bool GetInfoIfTag(const char* tag);
    /// Copies the current block into the destination, at most sizeof(T) bytes; the rest of the
    /// block is skipped. False when there is no current block.
    template <class T>
    bool CopyTagDataToPointer(T* destination) {
        static_assert(std::is_trivially_copyable_v<T>, "blocks are copied byte for byte");
        return CopyTagData(destination, sizeof(T));
    }
    /// Copies at most capacity bytes of the current block; returns false without a current block.
    bool CopyTagData(void* destination, std::size_t capacity);
    /// Size of the current block (0 without one).
    std::uint32_t GetCurrentBlockSize() const { return _hasBlock ? _blockSize : 0; }
    bool AtEnd() const { return _position >= _bytes.size() && !_hasBlock; }

private:
    void SkipCurrentBlock();

    std::vector<std::uint8_t> _bytes;
    std::size_t _position = 0;
    bool _hasBlock = false;
    std::uint32_t _blockSize = 0;
};
