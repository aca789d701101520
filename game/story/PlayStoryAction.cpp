/*
 * Plays a list of replies one per run, in order, each after its own delay.
 */
#include "game/story/PlayStoryAction.h"

#include "game/story/StoryTeller.h"

namespace Game::Story {

void PlayStoryAction::Run() {
    if (_replies.empty()) return;
    if (_once && static_cast<std::size_t>(_nextReply) >= _replies.size()) return;
    // A run during a pending delay restarts the same reply's wait, because _nextReply advances
    // only after playing.
    StopAllRoutines();
    StartRoutine(Play());
}

Engine::Routine PlayStoryAction::Play() {
    const StoryAction entry = _replies[static_cast<std::size_t>(_nextReply) % _replies.size()];
    if (entry.Delay > 0.0f) co_await Engine::Seconds(entry.Delay);
    StoryTeller::Instance().Play(entry.ReplyId);
    ++_nextReply;
}

}  // namespace Game::Story
