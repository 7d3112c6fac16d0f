#pragma once
// The engine's animation player: plays each animated body's current code for its table duration
// and reports the end of every play.

#include <vector>

namespace Core {

class IAnimated;

/// One per process. The engine advances it once per frame after the triggers: a body whose code
/// changed starts the new animation from the beginning; each time a play reaches the code's
/// duration the body is told, and the animation starts over. Looping codes never report.
class AnimationPlayer {
public:
    static AnimationPlayer& Instance();

    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;

    /// Starts playing the body's animations (once) from the next frame; the body may be under
    /// construction, and must unregister before it goes.
    void Register(IAnimated* body);
    void Unregister(IAnimated* body);
    bool IsRegistered(const IAnimated* body) const;
    std::size_t GetBodyCount() const;

    /// One frame of every body's animation.
    void Advance(float dt);
    /// Seconds the body's current animation has played; negative when it is not registered.
    float GetPlayedTime(const IAnimated* body) const;

private:
    AnimationPlayer() = default;

    /// Code of a play whose body has not had a frame yet.
    static constexpr int kNotStarted = -2147483647 - 1;

    struct Play {
        IAnimated* body = nullptr;  // null once unregistered during an advance
        int code = kNotStarted;
        float played = 0.0f;
        /// The code's duration, looked up again when the code or the table changes.
        float duration = 0.0f;
        unsigned tableVersion = 0;
    };
    const Play* Find(const IAnimated* body) const;

    std::vector<Play> _plays;
    bool _advancing = false;
};

}  // namespace Core
