#pragma once

namespace Engine {
class AssetCache;
class ComponentRegistry;
}  // namespace Engine

namespace Game {

// Registers every game component type with the level loader, one call per subsystem.
void RegisterComponents(Engine::ComponentRegistry& registry);
// Lets `assets` load the game's own asset kinds (the narrator's story configuration). The cache
// must know sound clips too: those assets name clips.
void RegisterAssetKinds(Engine::AssetCache& assets);

}  // namespace Game
