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
        _plays.push_back({body, body->GetAnimationCode(), 0.0f});
    }
}

void AnimationPlayer::Unregister(IAnimated* body) {
    for (Play& play : _plays) {
        if (play.body == body) {
            play.body = nullptr;
        }
    }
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
        const int code = body->GetAnimationCode();
        if (code != _plays[i].code) {
            _plays[i].code = code;
            _plays[i].played = 0.0f;
        }
        _plays[i].played += dt;
        const float duration = AnimationTable::GetDuration(body->GetAnimationKind(), code);
        if (duration > 0.0f && _plays[i].played >= duration) {
            _plays[i].played = 0.0f;
            body->OnAnimationFinished(code);
        }
    }
    _advancing = false;
    std::erase_if(_plays, [](const Play& play) { return play.body == nullptr; });
}

}  // namespace Core
