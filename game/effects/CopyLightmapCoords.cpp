#include "game/effects/CopyLightmapCoords.h"

#include "engine/log/Log.h"

namespace Game::Effects {

void CopyLightmapCoords::OnCreate() {
    if (!_renderer)
        if (auto* own = GetComponent<Engine::Renderer>())
            _renderer = own->GetRefAs<Engine::Renderer>();
}

void CopyLightmapCoords::OnStart() {
    Engine::Renderer* renderer = _renderer.Get();
    Engine::Renderer* other = _other.Get();
    if (!renderer || !other) {
        Engine::Log::Error(Path() + ": needs _renderer (or a renderer on its object) and _other",
                           this);
        return;
    }
    // The scale and offset place the uvs within one lightmap; without its index they would
    // sample whichever lightmap the receiver happened to have.
    renderer->SetLightmapIndex(other->LightmapIndex());
    renderer->SetLightmapScaleOffset(other->LightmapScaleOffset());
}

}  // namespace Game::Effects
