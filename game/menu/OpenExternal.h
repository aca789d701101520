#pragma once
// The main menu's external links: a review button, shown from the second time the menu opens
// (settings key "_firstRun" turns 1 the first time), and a pre-registration button. Each click
// reports its analytics event, then opens the authored page with the platform's URL opener,
// which opens http and https addresses only and never through a shell. An authored address it
// would refuse is reported when the menu starts, naming the object and field.

#include <string>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/menu/UIButton.h"

namespace Game::MainMenu {

class OpenExternal : public Engine::Component {
public:
    const std::string FirstRunKey = "_firstRun";

    void OnCreate() override;
    void OpenReviewPage();
    void OpenPreRegistration();

    static void Describe(Engine::FieldList<OpenExternal>& f) {
        f.Field("_reviewUrl", &OpenExternal::_reviewUrl)
            .Field("_preRegistrationUrl", &OpenExternal::_preRegistrationUrl)
            .Field("_reviewButton", &OpenExternal::_reviewButton)
            .Field("_preRegistrationButton", &OpenExternal::_preRegistrationButton);
    }

private:
    void CheckAddress(const char* field, const std::string& url);

    std::string _reviewUrl;
    std::string _preRegistrationUrl;
    Engine::Ref<UIButton> _reviewButton;
    Engine::Ref<UIButton> _preRegistrationButton;
};

}  // namespace Game::MainMenu
