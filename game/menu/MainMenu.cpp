#include "game/menu/MainMenu.h"

#include <glm/glm.hpp>
#include <utility>

#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/scene/Guard.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/menu/GameSettings.h"
#include "game/menu/SaveProgress.h"
#include "game/story/StoryTeller.h"

namespace Game::MainMenu {

using Service::Analytics::AnalyticsFront;

void MainMenu::OnStart() {
    _canvasGroup->SetBlocksInput(false);
    StartRoutine(EnableCanvasAfterSecond());
    _newGame->SetOnClick([this] { StartNewGame(); });
    _lastScene = GameSettings::Store(Path()).GetString(SaveProgress::Key, "");
    // A stale or damaged saved name would fade the menu to black and load nothing.
    if (!_lastScene.empty() && !GetWorld().HasLevel(_lastScene)) {
        Engine::Log::Warning("saved level \"" + _lastScene + "\" does not exist; no continue",
                             this);
        _lastScene.clear();
    }
    if (_lastScene.empty())
        _continue->GetSceneObject().SetActive(false);
    else
        _continue->SetOnClick([this] { ContinueGame(); });
    AnalyticsFront::Event("LoadMenu").Send(false);
}

Engine::Routine MainMenu::EnableCanvasAfterSecond() {
    co_await Engine::Seconds(1);
    _canvasGroup->SetBlocksInput(true);
}

void MainMenu::StartNewGame() {
    StartRoutine(AnimateMenu(_newGameSpline, StartScene, _delayStart, true));
}

void MainMenu::ContinueGame() {
    StartRoutine(AnimateMenu(_continueSpline, _lastScene, _delayContinue, false));
}

void MainMenu::FadeMusic() {
    Engine::Ref<Engine::AudioSource> music = _audioSource;
    float from = music->Volume();
    StartRoutine(Core::Utils::DoForTime(
        [music, from](float p) { music->SetVolume(from + (0.0f - from) * p); }, _prologFade));
}

void MainMenu::PlayProlog() {
    // The reply runs on by itself; a narrator missing from the level, or a reply without a clip,
    // must not leave the player in front of a black screen, so the prologue goes on without it.
    Engine::RunGuarded(
        this, [] { Story::StoryTeller::Instance().Play(Story::StoryTeller::ReplyId::Prolog); });
}

// The fades hold checked handles, not pointers: a piece of the menu removed while the transition
// runs ends the routine with a logged error instead of a write through a dangling pointer.
Engine::Routine MainMenu::AnimateMenu(Engine::Ref<Rats::Spline> spline, std::string level,
                                      float delay, bool playProlog) {
    _newGame->SetEnabled(false);
    _continue->SetEnabled(false);
    _canvasGroup->SetInteractable(false);
    _ratSound->Run();

    Engine::Ref<Engine::FadeGroup> panel = _canvasGroup;
    Engine::Routine hide =
        Core::Utils::DoForTime([panel](float p) { panel->SetAlpha(1.0f - p); }, _timeToHide);
    co_await std::move(hide);

    _rat->GoTo(*spline);
    co_await Engine::Seconds(delay);

    Engine::Ref<Engine::FadeGroup> black = _black;
    Engine::Routine darken =
        Core::Utils::DoForTime([black](float p) { black->SetAlpha(p); }, _timeToBlack);
    co_await std::move(darken);

    if (playProlog) {
        PlayProlog();
        for (const PrologStep& step : _prologSteps) {
            co_await Engine::Seconds(step.Delay);
            Engine::Ref<Engine::UiImage> image = step.Image;
            image->SetEnabled(true);
            Engine::Routine show = Core::Utils::DoForTime(
                [image](float p) { image->SetColor(glm::vec4(p, p, p, 1.0f)); },
                _prologImageFadeTime);
            co_await std::move(show);
        }
        co_await Engine::Seconds(_prologAfterDelay);
        FadeMusic();
        std::vector<Engine::Ref<Engine::UiImage>> images;
        for (const PrologStep& step : _prologSteps) images.push_back(step.Image);
        Engine::Routine fadeOut = Core::Utils::DoForTime(
            [images](float p) {
                for (const auto& image : images)
                    image->SetColor(glm::vec4(1.0f - p, 1.0f - p, 1.0f - p, 1.0f));
            },
            _prologImageFadeTime);
        co_await std::move(fadeOut);
        co_await Engine::Seconds(_prologFade);
    } else {
        FadeMusic();
        co_await Engine::Seconds(_delay);
    }
    GetWorld().LoadLevel(level);
}

}  // namespace Game::MainMenu
