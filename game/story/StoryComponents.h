#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Story {

// Registers the story components (notification line, translated label, story subtitles).
void RegisterStoryComponents(Engine::ComponentRegistry& registry);

}  // namespace Game::Story
