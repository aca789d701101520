/*
 * Wires two buttons to external pages and uses a stored flag to decide whether the review button
 * appears. Creation checks both addresses, reads and then sets the flag, and installs the click
 * callbacks.
 */
#include "game/menu/OpenExternal.h"

#include "engine/log/Log.h"
#include "engine/platform/UrlOpener.h"
#include "game/analytics/Analytic.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/menu/GameSettings.h"

namespace Game::MainMenu {

using Service::Analytics::Analytic;
using Service::Analytics::AnalyticsFront;

// Only logs: a refused address leaves its button wired, and a click on it still sends its event.
void OpenExternal::CheckAddress(const char* field, const std::string& url) {
    if (!Engine::UrlOpener::IsAllowed(url))
        Engine::Log::Error(
            Path() + ": field \"" + field +
                "\" is not an http or https address with a host; the link will not open",
            this);
}

void OpenExternal::OnCreate() {
    CheckAddress("_reviewUrl", _reviewUrl);
    CheckAddress("_preRegistrationUrl", _preRegistrationUrl);
    Engine::Settings& settings = GameSettings::Store(Path());
    // Must be read before the write below. With no stored key n is 0 and the review button is
    // hidden; the next creation reads 1 and wires it.
    int n = settings.GetInt(FirstRunKey, 0);
    // The buttons may outlive this component: they call it through a checked handle.
    Engine::Ref<OpenExternal> self = GetRefAs<OpenExternal>();
    if (n != 0)
        _reviewButton->SetOnClick([self] { self->OpenReviewPage(); });
    else
        _reviewButton->GetSceneObject().SetActive(false);
    settings.SetInt(FirstRunKey, 1);
    _preRegistrationButton->SetOnClick([self] { self->OpenPreRegistration(); });
}

void OpenExternal::OpenReviewPage() {
    AnalyticsFront::Event(Analytic::OpenReview).Send(false);
    Engine::UrlOpener::Open(_reviewUrl);
}

void OpenExternal::OpenPreRegistration() {
    AnalyticsFront::Event(Analytic::OpenPreReg).Send(false);
    Engine::UrlOpener::Open(_preRegistrationUrl);
}

}  // namespace Game::MainMenu
