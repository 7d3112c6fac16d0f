/*
 * Reads a scene's animation durations per kind into the SceneDescription, and later installs them
 * in Core::AnimationTable. Each key must be a whole animation code within its kind's range; a bad
 * key is reported through the cursor's Fail.
 */
#include "AnimalScene.h"

#include <charconv>
#include <string>

#include "Core/AnimationTable.h"
#include "JsonCursor.h"
#include "SceneDescription.h"

namespace Seasim {
namespace {

/// Highest animation code of each animated kind.
int HighestCode(const std::string& kind) {
    // Whale gives 5; every other kind gives 15.
    return kind == "Whale" ? 5 : 15;
}

}  // namespace

void AnimalScene::ReadAnimations(const JsonCursor& animations, SceneDescription& scene) {
    animations.RequireObject({"Whale", "Seagull"});
    for (const auto& [kind, codes] : animations.Members()) {
        for (const auto& [code, seconds] : codes.Members()) {
            const int highest = HighestCode(kind);
            int value = -1;
            // The whole key must parse: "3" is taken, "3a" leaves characters over, "-1" falls
            // below 0, and "16" exceeds 15 for gulls.
            const auto [end, fault] = std::from_chars(code.data(), code.data() + code.size(), value);
            if (fault != std::errc{} || end != code.data() + code.size() || value < 0 || value > highest) {
                codes.Fail("animation codes 0 to " + std::to_string(highest) + " as keys, not \"" + code +
                           "\"");
            }
            scene.animationDurations[kind][value] = seconds.PositiveNumber(true);
        }
    }
}

void AnimalScene::ApplyAnimations(const SceneDescription& scene) {
    // The defaults come back first, so durations from an earlier scene do not remain.
    Core::AnimationTable::ResetDefaults();
    for (const auto& [kind, codes] : scene.animationDurations) {
        for (const auto& [code, seconds] : codes) {
            Core::AnimationTable::SetDuration(kind, code, static_cast<float>(seconds));
        }
    }
}

}  // namespace Seasim
