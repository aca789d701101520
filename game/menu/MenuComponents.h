#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {

// Registers the on-screen buttons and their pointer trigger with the level loader.
void RegisterMenuComponents(Engine::ComponentRegistry& registry);

}  // namespace Game
