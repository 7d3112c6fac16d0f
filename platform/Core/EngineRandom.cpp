#include "Core/EngineRandom.h"

namespace Core {
namespace {

std::uint32_t& GeneratorState() {
    static std::uint32_t state = 1;
    return state;
}

}  // namespace

void EngineRandom::Seed(std::uint32_t seed) {
    GeneratorState() = seed;
}

int EngineRandom::Next() {
    // The classic portable rand(): same constants, 15-bit output.
    std::uint32_t& state = GeneratorState();
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}

}  // namespace Core
