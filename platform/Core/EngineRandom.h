#pragma once
// The process-wide random generator with the C rand() contract the module relies on.

#include <cstdint>

namespace Core {

/// Integers 0 … 32767, seedable, the same sequence on every machine and compiler
/// (a fixed linear congruential generator, not the C library's).
class EngineRandom {
public:
    static constexpr int kMax = 32767;

    static void Seed(std::uint32_t seed);
    /// Next value in 0 … kMax.
    static int Next();
};

}  // namespace Core
