#pragma once
// The narrator's subtitle line. A reply's text is cut into sentences (after every ".", "!" and
// "?"), the sentences are grouped into pieces of at least MinTextSize characters, and the line
// fades in over _showTime with the first piece, shows the pieces one after the other, each for
// its share of `duration` by character count, and fades out over _showTime. Characters are
// UTF-16 code units, as the platforms' strings count them: a Russian letter is one character
// however many bytes it takes, a character beyond the basic plane (an emoji) is two, and a piece
// never splits a character.
//
// Pieces are not trimmed: a piece ends with the blank appended after its last sentence, and the
// blank that followed a terminator in the text starts the next sentence, so "Hello. Is anyone
// here?" gives the piece "Hello.  Is anyone here? " (two blanks in a row).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/TextLabel.h"

namespace Game::Story {

class StorySubtitles : public Engine::Component {
public:
    // A piece is closed as soon as it holds at least this many characters.
    static constexpr std::size_t MinTextSize = 20;

    // Shows `text` on the line created last, its pieces spread over `duration` seconds (the
    // length of the reply's voice clip). Ignores no text and the empty text, and is ignored
    // while no line is registered (none yet, or the last one went with its level).
    static void Show(const std::optional<std::string>& text, float duration);

    // The text on screen is not restarted; any other text cuts the running display off at once
    // (no fade out) and starts its own from alpha 0. A text of nothing but white space has no
    // piece to show and is ignored like the empty text.
    void ShowText(const std::string& text, float duration);

    // The full text being shown (fading in, in its pieces or fading out); none when idle.
    const std::optional<std::string>& CurrentText() const { return _currentText; }
    // The last text's sentences and pieces, in order.
    const std::vector<std::string>& Sentences() const { return _sentences; }
    const std::vector<std::string>& Pieces() const { return _toShow; }

    // Registers this line, the most recent one winning, and makes it invisible.
    void OnCreate() override;

    template <class List>
    static void Describe(List& f) {
        f.Required("_subtitleText", &StorySubtitles::_subtitleText)
            .Field("_showTime", &StorySubtitles::_showTime)
            .Required("_canvasGroup", &StorySubtitles::_canvasGroup);
    }

private:
    Engine::Routine AnimateText(std::string text, float duration);
    void CutIntoSentences(std::string_view text);
    // Fills _toShow and returns the character total of all pieces.
    std::size_t GroupIntoPieces();
    void SetAlpha(float alpha);
    void SetLabel(const std::string& text);

    // Weak: a line destroyed with its level reads as missing instead of dangling.
    static inline Engine::Ref<StorySubtitles> _instance;

    Engine::Ref<Engine::TextLabel> _subtitleText;
    float _showTime = 0.0f;
    Engine::Ref<Engine::FadeGroup> _canvasGroup;
    std::optional<std::string> _currentText;
    // Reused for every text, so a display allocates only its sentence and piece strings.
    std::vector<std::string> _sentences;
    std::vector<std::string> _toShow;
    std::vector<std::size_t> _pieceLengths;  // characters of each piece of _toShow
    std::string _stringBuilder;
};

}  // namespace Game::Story
