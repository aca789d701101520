#pragma once
// The player's subtitle size on one subtitle line (the narrator's or the notification line),
// and the semi-opaque backing that keeps the text readable over a bright scene. Added by the
// settings to every line of a level; remembers the size the level author gave the text, so
// the player's choice scales it and never compounds.

#include "engine/scene/Component.h"

namespace Engine {
class World;
}

namespace Game::MainMenu {

class SubtitleStyle : public Engine::Component {
public:
    static constexpr float BackingAlpha = 0.55f;

    // Every subtitle line of the world, styled at `scale` times its authored size.
    static void ApplyAll(Engine::World& world, float scale);
    void Apply(float scale);

private:
    float _authoredSize = 0.0f;
};

}  // namespace Game::MainMenu
