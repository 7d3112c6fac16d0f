/*
 * Keeps one play record per registered body. On each Advance it reads the body's current code,
 * restarts the play when the code changed, and refreshes the cached duration when the code or the
 * table version changed. It then adds the frame time and reports plays that reached their end.
 * Unregistering during an advance only nulls the record, and the advance sweeps nulled records at
 * its end.
 */
#include "Core/AnimationPlayer.h"

#include <algorithm>

#include "Core/AnimationTable.h"
#include "Core/IAnimated.h"

namespace Core {

AnimationPlayer& AnimationPlayer::Instance() {
    static AnimationPlayer player;
    return player;
}

const AnimationPlayer::Play* AnimationPlayer::Find(const IAnimated* body) const {
    const auto it =
        std::find_if(_plays.begin(), _plays.end(), [body](const Play& play) { return play.body == body; });
    return it == _plays.end() ? nullptr : &*it;
}

void AnimationPlayer::Register(IAnimated* body) {
    if (body != nullptr && Find(body) == nullptr) {
        // Nothing is asked of the body yet: it may still be under construction. Its first frame
        // starts its animation.
        Play play;
        play.body = body;
        // Unless the body itself reports kNotStarted, its first advance sees a changed code,
        // zeroes the played time and looks up the duration.
        play.code = kNotStarted;
        _plays.push_back(play);
    }
}

void AnimationPlayer::Unregister(IAnimated* body) {
    for (Play& play : _plays) {
        if (play.body == body) {
            play.body = nullptr;
        }
    }
    // During an advance the nulled record stays so the index loop keeps its positions; Advance
    // erases it when done.
    if (!_advancing) {
        std::erase_if(_plays, [](const Play& play) { return play.body == nullptr; });
    }
}

bool AnimationPlayer::IsRegistered(const IAnimated* body) const {
    return body != nullptr && Find(body) != nullptr;
}

std::size_t AnimationPlayer::GetBodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(_plays.begin(), _plays.end(), [](const Play& play) { return play.body != nullptr; }));
}

float AnimationPlayer::GetPlayedTime(const IAnimated* body) const {
    const Play* play = body != nullptr ? Find(body) : nullptr;
    return play != nullptr ? play->played : -1.0f;
}

void AnimationPlayer::Advance(float dt) {
    _advancing = true;
    // By index: a body told of its end may register others.
    for (std::size_t i = 0; i < _plays.size(); ++i) {
        IAnimated* body = _plays[i].body;
        if (body == nullptr) {
            continue;
        }
        Play& play = _plays[i];
        const int code = body->GetAnimationCode();
        // A table change alone keeps the played time and only refreshes the duration, so played 2
        // s against a new 1.5 s duration reports on this frame.
        if (code != play.code || play.tableVersion != AnimationTable::GetVersion()) {
            if (code != play.code) {
                play.code = code;
                play.played = 0.0f;
            }
            play.duration = AnimationTable::GetDuration(body->GetAnimationKind(), code);
            play.tableVersion = AnimationTable::GetVersion();
        }
        play.played += dt;
        const float duration = play.duration;
        // A duration of zero or less never finishes; a finished play restarts from zero, so
        // duration 3, played 2.9 and dt 0.2 reports and drops the 0.1 s overshoot.
        if (duration > 0.0f && play.played >= duration) {
            play.played = 0.0f;
            body->OnAnimationFinished(code);
        }
    }
    _advancing = false;
    std::erase_if(_plays, [](const Play& play) { return play.body == nullptr; });
}

}  // namespace Core
