#pragma once
// A flat, frame-animated picture of a head hanging at a fixed world offset from a target and
// always facing it, turned further by authored Euler angles about the world axes. A level that
// holds one has no death: the head hides the death overlay before its first frame.
//
// Pictures cycle on their own clock: after the k-th change the picture _frames[k mod frames]
// stays for _times[k mod times] seconds (entry 0 also times the authored first picture), so the
// two lists may differ in length. One change at most per frame; the overshoot is dropped.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/level/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TexturePath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Game::EndGame {

class BigHead : public Engine::Component {
public:
    static void Describe(Engine::FieldList<BigHead>& f) {
        f.Field("_transform", &BigHead::_transform)
            .Field("_target", &BigHead::_target)
            .Field("Angle", &BigHead::Angle)
            .Field("_offset", &BigHead::_offset)
            .Field("_spriteRenderer", &BigHead::_spriteRenderer)
            .Field("_frames", &BigHead::_frames)
            .Field("_times", &BigHead::_times);
    }

    glm::vec3 Angle{0.0f};  // degrees: z, then x, then y, about world axes after the facing

    // The frame's work done once more, now: the respawn volume calls it after moving the player.
    void Refresh();

    void OnStart() override;
    void OnLateUpdate() override;

    int Frame() const { return _frame; }
    float TimeLeft() const { return _time; }

private:
    Engine::Ref<Engine::SceneObject> _transform;
    Engine::Ref<Engine::SceneObject> _target;
    glm::vec3 _offset{0.0f};
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    std::vector<Engine::TexturePath> _frames;
    std::vector<float> _times;
    int _frame = 0;
    float _time = 0.0f;
    bool _reported = false;  // an unusable picture list is logged once, not every frame
};

}  // namespace Game::EndGame
