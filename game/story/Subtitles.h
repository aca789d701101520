#pragma once
// The notification line: one line of text on the overlay that says what the player just found
// or why something cannot be used yet. Any code calls Subtitles::Show; the line of the current
// level fades the text in over _showTime, holds it for _duration, and fades it out over
// _showTime. A text already on its way is neither restarted nor held longer; a different text
// cuts the running one off where it is and starts from alpha 0.

#include <optional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/TextLabel.h"

namespace Game::Story {

class Subtitles : public Engine::Component {
public:
    // Ignores no text and the empty text, and is ignored while no line is registered (before the
    // first level's line exists, or once it was destroyed with its level).
    static void Show(const std::optional<std::string>& text);

    // The text being shown (fading in, held or fading out); none when idle.
    const std::optional<std::string>& CurrentText() const { return _currentText; }

    // Registers this line, the most recent one winning, and makes it invisible.
    void OnCreate() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_subtitleText", &Subtitles::_subtitleText)
            .Field("_showTime", &Subtitles::_showTime)
            .Field("_duration", &Subtitles::_duration)
            .Field("_canvasGroup", &Subtitles::_canvasGroup);
    }

private:
    void ShowText(const std::string& text);
    Engine::Routine AnimateText(std::string text);

    // Weak: a line destroyed with its level reads as missing instead of dangling.
    static inline Engine::Ref<Subtitles> _instance;

    Engine::Ref<Engine::TextLabel> _subtitleText;
    float _showTime = 0.0f;
    float _duration = 0.0f;
    Engine::Ref<Engine::FadeGroup> _canvasGroup;
    std::optional<std::string> _currentText;
};

}  // namespace Game::Story
