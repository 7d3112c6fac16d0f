#pragma once
// What the engine's animation player needs of an animated agent: its kind, its current code and a
// way to tell it that an animation has played to its end.

namespace Core {

/// An animated body whose animation code the engine plays. The engine reads the code after every
/// frame's triggers and reports each finished play of it.
class IAnimated {
public:
    virtual ~IAnimated() = default;
    /// Names the row of the duration table ("Whale", "Seagull").
    virtual const char* GetAnimationKind() const = 0;
    /// The animation code to play now.
    virtual int GetAnimationCode() const = 0;
    /// The animation with this code has played to its end.
    virtual void OnAnimationFinished(int code) = 0;
};

}  // namespace Core
