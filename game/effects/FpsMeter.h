#pragma once
// Shows the frame rate: the average of the last 10 frames on one line and their minimum below
// ("58\nmin 51"), coloured along `fpsGradient` from 50 frames per second (its start) to 60 (its
// end). It measures real frame time, so a paused game (time scale 0) still reads true. Asks for
// 60 frames per second when created.

#include <vector>

#include "engine/animation/Gradient.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/TextLabel.h"

namespace Game::Effects {

class FpsMeter : public Engine::Component {
public:
    static constexpr std::size_t FrameCount = 10;

    static void Describe(Engine::FieldList<FpsMeter>& f) {
        f.Field("_text", &FpsMeter::_text).Field("fpsGradient", &FpsMeter::fpsGradient);
    }

    FpsMeter() { lastFps.reserve(FrameCount + 1); }

    Engine::Gradient fpsGradient;
    std::vector<int> lastFps;

    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ref<Engine::TextLabel> _text;
};

}  // namespace Game::Effects
