#include "game/story/StoryComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/story/StorySubtitles.h"
#include "game/story/Subtitles.h"
#include "game/story/TranslateText.h"

namespace Game::Story {

void RegisterStoryComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Subtitles>("Subtitles");
    registry.Register<TranslateText>("TranslateText");
    registry.Register<StorySubtitles>("StorySubtitles");
}

}  // namespace Game::Story
