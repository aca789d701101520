#pragma once
// The main menu's controller. New game always opens the first level after the illustrated
// prologue; continue, offered only when a level has been reached before, opens that level. Either
// choice plays one transition: the buttons go off, the panel fades, the menu rat runs its path,
// the screen goes black, then the prologue plays or only the music fades, and the level loads.
// The panel ignores taps for the first second so that a tap meant for the previous screen does
// not start a game.

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/level/Fields.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FadeGroup.h"
#include "game/actions/PlaySoundAction.h"
#include "game/menu/PrologStep.h"
#include "game/menu/UIButton.h"
#include "game/rats/MenuRat.h"
#include "game/rats/Spline.h"

namespace Game::MainMenu {

class MainMenu : public Engine::Component {
public:
    static constexpr const char* StartScene = "StartRoom";

    // The buttons' click actions: each starts the transition on this component.
    void StartNewGame();
    void ContinueGame();

    // The level continue opens: the saved one, empty when none was saved.
    const std::string& LastScene() const { return _lastScene; }
    // The panel the menu's buttons sit on (the settings add theirs to it, so they fade with it).
    Engine::FadeGroup* Panel() const { return _canvasGroup.Get(); }

    void OnStart() override;

    static void Describe(Engine::FieldList<MainMenu>& f) {
        f.Field("_canvasGroup", &MainMenu::_canvasGroup)
            .Field("_delay", &MainMenu::_delay)
            .Field("_timeToHide", &MainMenu::_timeToHide)
            .Field("_timeToBlack", &MainMenu::_timeToBlack)
            .Field("_delayStart", &MainMenu::_delayStart)
            .Field("_delayContinue", &MainMenu::_delayContinue)
            .Field("_newGame", &MainMenu::_newGame)
            .Field("_continue", &MainMenu::_continue)
            .Field("_ratSound", &MainMenu::_ratSound)
            .Field("_rat", &MainMenu::_rat)
            .Field("_continueSpline", &MainMenu::_continueSpline)
            .Field("_newGameSpline", &MainMenu::_newGameSpline)
            .Field("_black", &MainMenu::_black)
            .Field("_prologSteps", &MainMenu::_prologSteps)
            .Field("_prologImageFadeTime", &MainMenu::_prologImageFadeTime)
            .Field("_prologAfterDelay", &MainMenu::_prologAfterDelay)
            .Field("_prologFade", &MainMenu::_prologFade)
            .Field("_audioSource", &MainMenu::_audioSource);
    }

private:
    Engine::Routine EnableCanvasAfterSecond();
    Engine::Routine AnimateMenu(Engine::Ref<Rats::Spline> spline, std::string level, float delay,
                                bool playProlog);
    // Starts the music's fade to silence beside the caller.
    void FadeMusic();
    void PlayProlog();

    Engine::Ref<Engine::FadeGroup> _canvasGroup;
    float _delay = 0.0f;
    float _timeToHide = 0.0f;
    float _timeToBlack = 0.0f;
    float _delayStart = 0.0f;
    float _delayContinue = 0.0f;
    Engine::Ref<UIButton> _newGame;
    Engine::Ref<UIButton> _continue;
    Engine::Ref<PlaySoundAction> _ratSound;
    Engine::Ref<Rats::MenuRat> _rat;
    Engine::Ref<Rats::Spline> _continueSpline;
    Engine::Ref<Rats::Spline> _newGameSpline;
    Engine::Ref<Engine::FadeGroup> _black;
    std::vector<PrologStep> _prologSteps;
    float _prologImageFadeTime = 0.0f;
    float _prologAfterDelay = 0.0f;
    float _prologFade = 0.0f;
    Engine::Ref<Engine::AudioSource> _audioSource;

    std::string _lastScene;
};

}  // namespace Game::MainMenu
