/*
 * Carries one set of player preferences between the settings store and the running engine systems.
 * Load reads each value and repairs what is out of range, Save writes the fields back under the
 * same keys as they stand, and Apply hands them to the systems the world has. Neither Load nor
 * Save touches a running system, so a loaded or edited value is only heard, seen or felt after
 * Apply.
 */
#include "game/menu/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "game/menu/SubtitleStyle.h"

namespace Game::MainMenu {

// The finite test comes first because std::clamp passes NaN straight through. An infinite value
// also takes the fallback, not the nearer bound: with mouse look limits 0.02 to 0.6, a stored 5
// becomes 0.6 but infinity becomes 0.15.
static float Within(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

float PlayerSettings::SubtitleScale(int size) {
    switch (size) {
        case Small:
            return 0.8f;
        case Large:
            return 1.35f;
        // Medium and any number outside the enum keep the authored size.
        default:
            return 1.0f;
    }
}

// Relies on RenderScales running from largest to smallest: the first entry clearly below `scale`
// is the next step. So 1.0 gives 0.75, 0.6 gives 0.5, and 0.5 finds nothing smaller and wraps to
// 1.0. The 0.001 margin keeps a stored 0.7501 from being offered 0.75 again.
float PlayerSettings::NextRenderScale(float scale) {
    for (float offered : RenderScales)
        if (offered < scale - 1e-3f) return offered;
    return RenderScales[0];
}

const char* PlayerSettings::VolumeKey(int volume) {
    switch (volume) {
        case Effects:
            return Engine::AudioSystem::VolumeKey(Engine::AudioCategory::Effects);
        case Voice:
            return Engine::AudioSystem::VolumeKey(Engine::AudioCategory::Voice);
        case Music:
            return Engine::AudioSystem::VolumeKey(Engine::AudioCategory::Music);
        default:
            return Engine::AudioSystem::MasterVolumeKey;
    }
}

PlayerSettings PlayerSettings::Load(Engine::Settings& store) {
    PlayerSettings s;
    for (int i = 0; i < VolumeCount; ++i)
        s.volumes[i] = Within(store.GetFloat(VolumeKey(i), 1.0f), 0.0f, 1.0f, 1.0f);
    s.mouseLook = Within(store.GetFloat(MouseLookKey, DefaultMouseLook), MinMouseLook, MaxMouseLook,
                         DefaultMouseLook);
    s.touchLook = Within(store.GetFloat(TouchLookKey, DefaultTouchLook), MinTouchLook, MaxTouchLook,
                         DefaultTouchLook);
    s.invertLook = store.GetInt(InvertLookKey, 0) != 0;
    s.subtitleSize = std::clamp(store.GetInt(SubtitleSizeKey, Medium), static_cast<int>(Small),
                                static_cast<int>(Large));
    s.language = store.GetString(LanguageKey, "");
    // Any other stored text counts as no choice, so the rest of the code meets just three values.
    if (s.language != "en" && s.language != "ru") s.language.clear();
    // The range is wider than the offered steps: a stored 0.3 is kept, and the next press on the
    // settings screen takes it to 1.0.
    s.renderScale = Within(store.GetFloat(RenderScaleKey, 1.0f), 0.25f, 1.0f, 1.0f);
    s.keys.Load(store);
    return s;
}

void PlayerSettings::Save(Engine::Settings& store) const {
    for (int i = 0; i < VolumeCount; ++i) store.SetFloat(VolumeKey(i), volumes[i]);
    store.SetFloat(MouseLookKey, mouseLook);
    store.SetFloat(TouchLookKey, touchLook);
    store.SetInt(InvertLookKey, invertLook ? 1 : 0);
    store.SetInt(SubtitleSizeKey, subtitleSize);
    store.SetString(LanguageKey, language);
    store.SetFloat(RenderScaleKey, renderScale);
    keys.Save(store);
}

void PlayerSettings::Apply(Engine::World& world) const {
    if (auto* input = world.FindSystem<Engine::InputSystem>()) {
        // Starts from the present scales, so whatever else the structure holds is kept.
        Engine::InputSystem::LookScale look = input->GetLookScale();
        // The touch pad's axis is inches of motion; the camera turns 100 degrees per unit of it.
        look.mouse = mouseLook * input->DotsPerInch() / 100.0f;
        // Degrees per inch over the camera's 100 degrees per unit: 120 becomes 1.2. The mouse
        // value is per pixel, hence the extra factor above: 0.15 at 160 dots per inch gives 0.24.
        look.touch = touchLook / 100.0f;
        look.invertY = invertLook;
        input->SetLookScale(look);
        input->SetKeyTranslation(keys.Translation());
    }
    if (auto* audio = world.FindSystem<Engine::AudioSystem>()) {
        audio->SetMasterVolume(volumes[Master]);
        audio->SetVolume(Engine::AudioCategory::Effects, volumes[Effects]);
        audio->SetVolume(Engine::AudioCategory::Voice, volumes[Voice]);
        audio->SetVolume(Engine::AudioCategory::Music, volumes[Music]);
    }
    SubtitleStyle::ApplyAll(world, SubtitleScale(subtitleSize));
    if (auto* render = world.FindSystem<Engine::RenderSystem>())
        render->SetRenderScale(renderScale);
}

// An empty optional keeps "no choice made" apart from false, which means English was chosen.
std::optional<bool> PlayerSettings::LanguageChoice() const {
    if (language.empty()) return std::nullopt;
    return language == "ru";
}

}  // namespace Game::MainMenu
