#pragma once
// An authoring helper's data left on an object: the materials it renders icons of and the mesh
// renderer it shows them on. Nothing happens in the game.

#include <memory>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialField.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class GenerateIcons : public Engine::Component {
public:
    static void Describe(Engine::FieldList<GenerateIcons>& f) {
        f.Field("_materials", &GenerateIcons::_materials)
            .Field("_meshRenderer", &GenerateIcons::_meshRenderer);
    }

    const std::vector<std::shared_ptr<Engine::Material>>& Materials() const { return _materials; }
    Engine::MeshRenderer* MeshRendererToShow() const { return _meshRenderer.Get(); }

private:
    std::vector<std::shared_ptr<Engine::Material>> _materials;
    Engine::Ref<Engine::MeshRenderer> _meshRenderer;
};

}  // namespace Game::Effects
