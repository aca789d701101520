#include "game/story/Subtitles.h"

#include <utility>

#include "core/Utils.h"

namespace Game::Story {

void Subtitles::Show(const std::optional<std::string>& text) {
    if (!text || text->empty()) return;
    if (Subtitles* line = _instance.Get()) line->ShowText(*text);
}

void Subtitles::OnCreate() {
    _instance = GetRefAs<Subtitles>();
    _canvasGroup->SetAlpha(0.0f);
}

void Subtitles::ShowText(const std::string& text) {
    if (_currentText == text) return;
    StopAllRoutines();
    StartRoutine(AnimateText(text));
}

Engine::Routine Subtitles::AnimateText(std::string text) {
    _currentText = text;
    _subtitleText->SetText(text);
    Engine::Routine fadeIn = Core::Utils::DoForTime(
        [this](float progress) { _canvasGroup->SetAlpha(progress); }, _showTime);
    co_await std::move(fadeIn);
    co_await Engine::Seconds(_duration);
    Engine::Routine fadeOut = Core::Utils::DoForTime(
        [this](float progress) { _canvasGroup->SetAlpha(1.0f - progress); }, _showTime);
    co_await std::move(fadeOut);
    _currentText.reset();
}

}  // namespace Game::Story
