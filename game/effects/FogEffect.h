#pragma once
// A full-screen fog pass: the camera (left out: the one on this object) renders a depth texture
// too, and while this component is enabled `_mat` draws the camera's image to the screen; the
// material's shader reads the depth to thicken the fog with distance.

#include <memory>

#include "engine/level/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialField.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class FogEffect : public Engine::Component {
public:
    static void Describe(Engine::FieldList<FogEffect>& f) {
        f.Field("_camera", &FogEffect::_camera).Field("_mat", &FogEffect::_mat);
    }

    Engine::Ref<Engine::Camera> _camera;
    std::shared_ptr<Engine::Material> _mat;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Attach();

    bool _started = false;
};

}  // namespace Game::Effects
