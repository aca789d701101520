#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Story {

// Registers the notification line and the translated label with the level loader.
void RegisterStoryComponents(Engine::ComponentRegistry& registry);

}  // namespace Game::Story
