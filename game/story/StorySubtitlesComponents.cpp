/*
 * Registers the subtitle line alone, without the other story components that
 * RegisterStoryComponents adds.
 */
#include "game/story/StorySubtitlesComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/story/StorySubtitles.h"

namespace Game::Story {

void RegisterStorySubtitlesComponents(Engine::ComponentRegistry& registry) {
    registry.Register<StorySubtitles>("StorySubtitles");
}

}  // namespace Game::Story
