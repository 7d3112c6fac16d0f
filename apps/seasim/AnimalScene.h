#pragma once
// The animals' part of a scene file: the animation durations the stand-in host plays.

namespace Seasim {

class JsonCursor;
struct SceneDescription;

/// Reads and applies a scene's "animations" section.
class AnimalScene {
public:
    /// { "Whale": { "CODE": SECONDS, … }, "Seagull": { … } }: codes 0 … 5 for whales, 0 … 15 for
    /// seagulls, seconds at least 0 (0: the animation loops without an end).
    static void ReadAnimations(const JsonCursor& animations, SceneDescription& scene);
    /// The built-in durations, then the scene's own.
    static void ApplyAnimations(const SceneDescription& scene);
};

}  // namespace Seasim
