/*
 * Ties the names under which story components are registered to their classes, in one call for the
 * whole group.
 */
#include "game/story/StoryComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/story/PlayStoryAction.h"
#include "game/story/PlayStoryBehaviour.h"
#include "game/story/StorySubtitles.h"
#include "game/story/StoryTeller.h"
#include "game/story/Subtitles.h"
#include "game/story/TranslateText.h"

namespace Game::Story {

void RegisterStoryComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Subtitles>("Subtitles");
    registry.Register<TranslateText>("TranslateText");
    // RegisterStorySubtitlesComponents registers this class under the same name, so a rename has
    // to be made in both places.
    registry.Register<StorySubtitles>("StorySubtitles");
    registry.Register<StoryTeller>("StoryTeller");
    registry.Register<PlayStoryBehaviour>("PlayStoryBehaviour");
    registry.Register<PlayStoryAction>("PlayStoryAction");
}

}  // namespace Game::Story
