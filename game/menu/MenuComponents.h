#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game {

// Registers the on-screen buttons, their pointer trigger and the menu components with the level
// loader.
void RegisterMenuComponents(Engine::ComponentRegistry& registry);

}  // namespace Game
