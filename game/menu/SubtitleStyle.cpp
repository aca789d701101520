/*
 * Finds the world's two kinds of subtitle line, gives each one that has a text label a single
 * style component, and sizes its text from a remembered base. Later calls reuse that component, so
 * the base survives from one scale to the next.
 */
#include "game/menu/SubtitleStyle.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiImage.h"
#include "game/story/StorySubtitles.h"
#include "game/story/Subtitles.h"

namespace Game::MainMenu {

void SubtitleStyle::ApplyAll(Engine::World& world, float scale) {
    auto style = [scale](Engine::SceneObject& line) {
        if (!line.GetComponent<Engine::TextLabel>()) return;
        auto* s = line.GetComponent<SubtitleStyle>();
        if (!s) s = &line.AddComponent<SubtitleStyle>();
        s->Apply(scale);
    };
    for (auto* line : world.FindComponents<Story::StorySubtitles>(true))
        style(line->GetSceneObject());
    for (auto* line : world.FindComponents<Story::Subtitles>(true)) style(line->GetSceneObject());
}

void SubtitleStyle::Apply(float scale) {
    auto* label = GetComponent<Engine::TextLabel>();
    if (!label) return;
    // Zero means not read yet. An authored 40 at scale 1.5 shows as 60, and a later call at 0.5
    // gives 20, not 30.
    if (_authoredSize <= 0.0f) _authoredSize = label->FontSize();
    label->SetFontSize(_authoredSize * scale);
    // The backing fills the line's box and fades with its text (they share the fade group).
    if (GetComponent<Engine::ScreenElement>() && !GetComponent<Engine::UiImage>()) {
        auto& backing = GetSceneObject().AddComponent<Engine::UiImage>();
        backing.SetColor({0.0f, 0.0f, 0.0f, BackingAlpha});
        backing.SetCornerRadius(16.0f);
    }
}

}  // namespace Game::MainMenu
