#include "game/story/StorySubtitles.h"

#include <cmath>
#include <utility>

#include "core/Utils.h"
#include "engine/text/Utf8.h"

namespace Game::Story {

namespace {

// White space as the platforms' text libraries know it: the ASCII controls, the Unicode space
// separators and the line and paragraph separators.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool IsBlank(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();)
        if (!IsWhiteSpace(Engine::Utf8::DecodeNext(text, offset))) return false;
    return true;
}

bool EndsSentence(char32_t c) { return c == U'.' || c == U'!' || c == U'?'; }

}  // namespace

void StorySubtitles::Show(const std::optional<std::string>& text, float duration) {
    if (!text || text->empty()) return;
    if (StorySubtitles* line = _instance.Get()) line->ShowText(*text, duration);
}

void StorySubtitles::OnCreate() {
    _instance = GetRefAs<StorySubtitles>();
    SetAlpha(0.0f);
}

void StorySubtitles::ShowText(const std::string& text, float duration) {
    if (_currentText == text) return;
    if (IsBlank(text)) return;
    StopAllRoutines();
    StartRoutine(AnimateText(text, duration));
}

Engine::Routine StorySubtitles::AnimateText(std::string text, float duration) {
    _currentText = std::move(text);
    CutIntoSentences(*_currentText);
    const std::size_t total = GroupIntoPieces();  // > 0: ShowText lets no blank text through

    SetLabel(_toShow.front());
    Engine::Routine fadeIn =
        Core::Utils::DoForTime([this](float progress) { SetAlpha(progress); }, _showTime);
    co_await std::move(fadeIn);
    for (std::size_t i = 0; i < _toShow.size(); ++i) {
        SetLabel(_toShow[i]);
        double share = static_cast<double>(duration) * static_cast<double>(_pieceLengths[i]) /
                       static_cast<double>(total);
        // A negative or broken duration shows each piece for one frame instead of never ending.
        co_await Engine::Seconds(std::isfinite(share) && share > 0.0 ? share : 0.0);
    }
    Engine::Routine fadeOut =
        Core::Utils::DoForTime([this](float progress) { SetAlpha(1.0f - progress); }, _showTime);
    co_await std::move(fadeOut);
    _currentText.reset();
}

void StorySubtitles::CutIntoSentences(std::string_view text) {
    _stringBuilder.clear();
    _sentences.clear();
    // Decoded and re-encoded code point by code point: a terminator is never mistaken inside a
    // multi-byte letter, and malformed bytes become one replacement character each, as the label
    // would show them.
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t c = Engine::Utf8::DecodeNext(text, offset);
        Engine::Utf8::Append(_stringBuilder, c);
        if (EndsSentence(c)) {
            _sentences.push_back(_stringBuilder);
            _stringBuilder.clear();
        }
    }
    if (!_stringBuilder.empty()) _sentences.push_back(_stringBuilder);
}

std::size_t StorySubtitles::GroupIntoPieces() {
    _toShow.clear();
    _pieceLengths.clear();
    _stringBuilder.clear();
    std::size_t length = 0;
    std::size_t total = 0;
    auto close = [&] {
        _toShow.push_back(_stringBuilder);
        _pieceLengths.push_back(length);
        total += length;
        _stringBuilder.clear();
        length = 0;
    };
    for (const std::string& sentence : _sentences) {
        if (IsBlank(sentence)) continue;
        _stringBuilder += sentence;
        _stringBuilder += ' ';
        length += Engine::Utf8::CountUtf16Units(sentence) + 1;
        if (length >= MinTextSize) close();
    }
    if (!_stringBuilder.empty()) close();
    return total;
}

void StorySubtitles::SetAlpha(float alpha) {
    if (Engine::FadeGroup* group = _canvasGroup.Get()) group->SetAlpha(alpha);
}

void StorySubtitles::SetLabel(const std::string& text) {
    if (Engine::TextLabel* label = _subtitleText.Get()) label->SetText(text);
}

}  // namespace Game::Story
