#include "game/story/TranslateText.h"

#include "core/Language.h"
#include "engine/scene/SceneObject.h"

namespace Game::Story {

void TranslateText::OnCreate() {
    if (_text) return;
    if (auto* label = GetComponent<Engine::TextLabel>())
        _text = label->GetRefAs<Engine::TextLabel>();
}

void TranslateText::OnStart() { _text->SetText(Core::Language::IsRussian() ? _ru : _eng); }

}  // namespace Game::Story
