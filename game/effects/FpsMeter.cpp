/*
 * Keeps a sliding window of whole-number frame rates, one per frame of positive real time, and
 * rebuilds the label from it.
 */
#include "game/effects/FpsMeter.h"

#include <algorithm>
#include <string>

#include "engine/math/Math.h"
#include "engine/scene/World.h"

namespace Game::Effects {

void FpsMeter::OnCreate() { GetWorld().Clock().SetTargetFrameRate(60); }

void FpsMeter::OnUpdate() {
    const float delta = GetWorld().Clock().UnscaledDeltaTime();
    // A frame that took no time has no rate; it would read as infinity.
    if (!(delta > 0.0f)) return;
    lastFps.push_back(Engine::Math::RoundToEvenInt(1.0f / delta));
    if (lastFps.size() > FrameCount) lastFps.erase(lastFps.begin());

    // Also the ceiling of the minimum shown, should every frame in the window run faster.
    int min = 999;
    long long sum = 0;
    for (int fps : lastFps) {
        min = std::min(min, fps);
        sum += fps;
    }
    const float average = static_cast<float>(sum) / static_cast<float>(lastFps.size());

    Engine::TextLabel* label = _text.Get();
    if (!label) return;
    // An average of 55 gives 0.5, mid-gradient; under 50 the argument is negative, over 60 it
    // exceeds 1.
    label->SetColor(fpsGradient.Evaluate((average - 50.0f) / 10.0f));
    label->SetText(std::to_string(Engine::Math::RoundToEvenInt(average)) + "\nmin " +
                   std::to_string(min));
}

}  // namespace Game::Effects
