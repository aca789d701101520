#pragma once
// The player's comfort settings as one value: read from the settings store, written back, and
// applied to the running services (input, sound, the subtitle lines of the level). Brightness
// has its own keeper (Exposition); the language is applied from the next level on.

#include <optional>
#include <string>

#include "game/menu/KeyBindings.h"

namespace Engine {
class Settings;
class World;
}  // namespace Engine

namespace Game::MainMenu {

struct PlayerSettings {
    // The volumes live under the sound system's own keys (it follows them every frame too).
    enum Volume : int { Master = 0, Effects, Voice, Music };
    static constexpr int VolumeCount = 4;
    static const char* VolumeKey(int volume);
    static constexpr const char* MouseLookKey = "_mouseLook";
    static constexpr const char* TouchLookKey = "_touchLook";
    static constexpr const char* InvertLookKey = "_invertLook";
    static constexpr const char* SubtitleSizeKey = "_subtitleSize";
    static constexpr const char* LanguageKey = "_language";
    static constexpr const char* RenderScaleKey = "_renderScale";

    // Degrees of turn per pixel of mouse motion, and per inch of finger drag over the touch pad,
    // with the camera's own sensitivity at its usual 100.
    static constexpr float MinMouseLook = 0.02f, MaxMouseLook = 0.6f, DefaultMouseLook = 0.15f;
    static constexpr float MinTouchLook = 20.0f, MaxTouchLook = 400.0f, DefaultTouchLook = 120.0f;
    enum SubtitleSize : int { Small = 0, Medium = 1, Large = 2 };
    static float SubtitleScale(int size);
    // The resolution the settings screen offers, as fractions of the screen's: the next after
    // `scale` (a stored value between them goes to the next below it), round to the first.
    static constexpr float RenderScales[] = {1.0f, 0.75f, 0.5f};
    static float NextRenderScale(float scale);

    float volumes[VolumeCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mouseLook = DefaultMouseLook;
    float touchLook = DefaultTouchLook;
    bool invertLook = false;
    int subtitleSize = Medium;
    std::string language;      // "en", "ru", or empty: the system's
    float renderScale = 1.0f;  // the 3D image's size as a fraction of the screen's
    KeyBindings keys;

    // Values outside their ranges are brought into them.
    static PlayerSettings Load(Engine::Settings& store);
    void Save(Engine::Settings& store) const;
    // Input look scales and key translation, the volumes, the subtitle lines' size, the render
    // scale.
    void Apply(Engine::World& world) const;
    // The stored language choice: Russian or not, none for the system's.
    std::optional<bool> LanguageChoice() const;
};

}  // namespace Game::MainMenu
