#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Game::Character {
// The attachment volume and the level rotator, under the names levels use.
void RegisterAttachmentComponents(Engine::ComponentRegistry& registry);
}  // namespace Game::Character
