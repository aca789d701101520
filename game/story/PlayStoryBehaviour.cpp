/*
 * Waits in a routine and looks up the story teller only once the delay is over.
 */
#include "game/story/PlayStoryBehaviour.h"

#include "game/story/StoryTeller.h"

namespace Game::Story {

void PlayStoryBehaviour::OnStart() { StartRoutine(Play()); }

Engine::Routine PlayStoryBehaviour::Play() {
    co_await Engine::Seconds(_delay);
    StoryTeller::Instance().Play(_replyId);
}

}  // namespace Game::Story
