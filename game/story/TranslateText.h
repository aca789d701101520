#pragma once
// Gives a fixed label (a menu caption, a button title) its text in the player's language once,
// before the first frame. No fallback: an empty Russian text gives an empty label.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/TextLabel.h"

namespace Game::Story {

class TranslateText : public Engine::Component {
public:
    // A label left unset is the one on the same scene object, if there is one.
    void OnCreate() override;
    void OnStart() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_text", &TranslateText::_text)
            .Field("_ru", &TranslateText::_ru)
            .Field("_eng", &TranslateText::_eng);
    }

private:
    Engine::Ref<Engine::TextLabel> _text;
    std::string _ru;
    std::string _eng;
};

}  // namespace Game::Story
