#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Story {

// Registers the narrator's subtitle line with the level loader.
void RegisterStorySubtitlesComponents(Engine::ComponentRegistry& registry);

}  // namespace Game::Story
