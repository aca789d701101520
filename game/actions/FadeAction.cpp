/*
 * Interpolates a fade group's alpha linearly in a routine started by each run.
 */
#include "game/actions/FadeAction.h"

#include <utility>

#include "core/Utils.h"

namespace Game {

void FadeAction::Run() { StartRoutine(Do()); }

Engine::Routine FadeAction::Do() {
    if (_delay > 0.0f) co_await Engine::Seconds(_delay);
    // Read after the delay, so earlier changes count: from 0.2 to 1, half progress gives 0.6.
    const float from = _group->Alpha(), to = _alpha;
    if (_duration <= 0.0f) {
        _group->SetAlpha(to);
        co_return;
    }
    Engine::Ref<Engine::FadeGroup> group = _group;
    Engine::Routine fade = Core::Utils::DoForTime(
        [group, from, to](float progress) { group->SetAlpha(from + (to - from) * progress); },
        _duration);
    co_await std::move(fade);
}

}  // namespace Game
