/*
 * Random tests for seagull state changes: each scales a draw into [0, scale] and passes above a
 * threshold. The Passes forms take the draw, the others fetch a new one.
 */
#include "aimain/animals/SeagullChance.h"

#include "Core/EngineRandom.h"

namespace {

/// rand/32767 × scale > threshold.
bool Passes(int draw, float scale, float threshold) {
    return static_cast<float>(draw) / static_cast<float>(Core::EngineRandom::kMax) * scale > threshold;
}

}  // namespace

bool SeagullChance::PassesP20(int draw) {
    // draw/32767 × 5 > 4 passes above 80% of the range, about one in five.
    return Passes(draw, 5.0f, 4.0f);
}
bool SeagullChance::PassesP10(int draw) {
    return Passes(draw, 10.0f, 9.0f);
}
bool SeagullChance::PassesP5(int draw) {
    return Passes(draw, 20.0f, 19.0f);
}
bool SeagullChance::PassesP25(int draw) {
    // × 20 > 15 passes above 75% of the range, about one in four.
    return Passes(draw, 20.0f, 15.0f);
}

bool SeagullChance::P20() {
    return PassesP20(Core::EngineRandom::Next());
}
bool SeagullChance::P10() {
    return PassesP10(Core::EngineRandom::Next());
}
bool SeagullChance::P5() {
    return PassesP5(Core::EngineRandom::Next());
}
bool SeagullChance::P25() {
    return PassesP25(Core::EngineRandom::Next());
}
