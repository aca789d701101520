#pragma once
// The main menu's rat: idle until the menu hands it a path, then it runs along it once and
// switches itself off at the end, staying where it was last placed.

#include <memory>

#include "engine/level/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialField.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/rats/Spline.h"

namespace Game::Rats {

class MenuRat : public Engine::Component {
public:
    static void Describe(Engine::FieldList<MenuRat>& f) {
        f.Required("_transform", &MenuRat::_transform)
            .Field("_renderer", &MenuRat::_renderer)
            .Field("_runMaterial", &MenuRat::_runMaterial)
            .Field("_speed", &MenuRat::_speed);
    }

    // Sets the path and the running material; the run starts with the next frame's update. The
    // walk is not reset and the component not switched on: the menu calls this once, on an
    // enabled rat that has not run yet.
    void GoTo(Spline& spline);

    void OnUpdate() override;

    // The path handed over by GoTo; null before.
    Spline* ChosenPath() const { return _spline.Get(); }

private:
    void MoveRat();

    Engine::Ref<Engine::SceneObject> _transform;
    Engine::Ref<Engine::MeshRenderer> _renderer;
    std::shared_ptr<Engine::Material> _runMaterial;
    float _speed = 0.0f;

    Engine::Ref<Spline> _spline;
    float _distance = 0.0f;
    int _lastIndex = 0;
};

}  // namespace Game::Rats
