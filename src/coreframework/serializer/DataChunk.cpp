/*
 * Decides whether a writer leaves a chunk out, using its flags and its default test.
 */
#include "coreframework/serializer/DataChunk.h"

#include <utility>

namespace CoreFramework {

DataChunk::DataChunk(std::string key, std::uint16_t flags, std::int16_t precision)
    : _key(std::move(key)), _flags(flags), _precision(precision) {}

DataChunk::~DataChunk() = default;

bool DataChunk::IsSkippedOnWrite() const {
    // The always-write bit wins even when the never-write bit is also set.
    if ((_flags & kFlagAlwaysWrite) != 0) {
        return false;
    }
    return (_flags & kFlagNeverWrite) != 0 || IsDefault();
}

}  // namespace CoreFramework
