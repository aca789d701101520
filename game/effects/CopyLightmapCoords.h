#pragma once
// Lets a renderer that was not baked (a copy, a swapped mesh) sample the baked lightmap at the
// same place as another one: before the first frame it takes over `_other`'s lightmap and its
// scale and offset. Left out, `_renderer` is the renderer on this object.

#include "engine/level/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class CopyLightmapCoords : public Engine::Component {
public:
    static void Describe(Engine::FieldList<CopyLightmapCoords>& f) {
        f.Field("_renderer", &CopyLightmapCoords::_renderer)
            .Field("_other", &CopyLightmapCoords::_other);
    }

    void OnCreate() override;
    void OnStart() override;

private:
    Engine::Ref<Engine::Renderer> _renderer;
    Engine::Ref<Engine::Renderer> _other;
};

}  // namespace Game::Effects
