/*
 * Offers itself to the world's AudioSystem when enabled, and on disable withdraws unless another
 * listener has since taken the place.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace Engine {

void AudioListener::OnEnable() {
    if (auto* system = GetWorld().FindSystem<AudioSystem>()) system->SetListener(this);
}

void AudioListener::OnDisable() {
    auto* system = GetWorld().FindSystem<AudioSystem>();
    if (system && system->_listener == this) system->SetListener(nullptr);
}

}  // namespace Engine
