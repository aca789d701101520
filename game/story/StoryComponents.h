#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Story {

// Registers the story components (notification line, translated label, story subtitles, the
// narrator and the components that start its replies).
void RegisterStoryComponents(Engine::ComponentRegistry& registry);

}  // namespace Game::Story
