/*
 * Builds the settings panel once and then keeps its widgets in step with the pause menu's current
 * settings. A control's listener copies those settings, changes one field and hands the copy to
 * PauseMenu::Change; brightness and statistics go to their own keepers instead. Refresh runs the
 * other way, from settings to widgets, without setting off the listeners. Build must come before
 * Open, since it creates the objects that Open fills and shows. While `_waiting` holds an action's
 * index, OnUpdate looks for a key to bind to it.
 */
#include "game/menu/SettingsScreen.h"

#include <cmath>
#include <cstdio>

#include "core/Language.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/analytics/AnalyticsOptOut.h"
#include "game/menu/Exposition.h"
#include "game/menu/GameSettings.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/UIButton.h"

namespace Game::MainMenu {

using Widgets::Box;

// The language is looked up at each call. Captions made in Build therefore keep the language of
// that moment, while texts set by Refresh are picked anew.
static std::string Text(const char* english, const char* russian) {
    return Core::Language::IsRussian() ? russian : english;
}

static const char* SizeName(int size) {
    bool ru = Core::Language::IsRussian();
    switch (size) {
        case PlayerSettings::Small:
            return ru ? "Мелкие" : "Small";
        case PlayerSettings::Large:
            return ru ? "Крупные" : "Large";
        default:
            return ru ? "Средние" : "Medium";
    }
}

// Each language is named in itself, so a player who cannot read the current one still finds their
// own. Only the system entry is translated.
static std::string LanguageName(const std::string& language) {
    if (language == "en") return "English";
    if (language == "ru") return "Русский";
    return Text("System", "Как в системе");
}

// Rounds instead of truncating, so a product that lands just under a whole number does not lose a
// percent: 0.75 shows as "75 %".
static std::string Percent(float scale) {
    return std::to_string(static_cast<int>(std::lround(scale * 100.0f))) + " %";
}

// In the order of PlayerSettings::Volume: the same index picks the widget here and the value in
// `volumes`, so a reordering must be made in both, and in the captions in Build.
static const char* const VolumeSliders[PlayerSettings::VolumeCount] = {
    "Volume", "EffectsVolume", "VoiceVolume", "MusicVolume"};

static std::string OnOff(bool on) { return on ? Text("On", "Вкл.") : Text("Off", "Выкл."); }

// Brightness is not part of PlayerSettings, so it is read from the store directly and clamped
// here. With no settings store the default is shown.
static float StoredBrightness() {
    return GameSettings::Exists()
               ? Exposition::Clamp(GameSettings::Store("SettingsScreen")
                                       .GetFloat(Exposition::Brightness, Exposition::Default))
               : Exposition::Default;
}

// Also false before Build, when the reference is still empty.
bool SettingsScreen::IsOpen() const {
    Engine::SceneObject* screen = _screen.Get();
    return screen && screen->ActiveSelf();
}

void SettingsScreen::Open(std::function<void()> back) {
    _back = std::move(back);
    // Drops a key wait left from an earlier visit. This and the refresh come before the screen is
    // shown, so it appears with current values.
    _waiting = -1;
    Refresh();
    if (Engine::SceneObject* screen = _screen.Get()) screen->SetActive(true);
}

void SettingsScreen::Back() {
    // During a key wait this only ends the wait: the screen stays open, the old key name returns
    // and `_back` is kept for the next call.
    if (_waiting >= 0) {
        _waiting = -1;
        Refresh();
        return;
    }
    // The screen is hidden before the callback runs, so IsOpen is already false for whatever the
    // callback shows next.
    if (Engine::SceneObject* screen = _screen.Get()) screen->SetActive(false);
    if (auto back = std::move(_back)) back();
    _back = nullptr;
}

// Calling this during a wait moves the wait to the new action; the earlier one keeps its key.
void SettingsScreen::WaitForKey(BoundAction action) {
    _waiting = static_cast<int>(action);
    Refresh();
}

// Searches the panel's direct children and stops at the first with this name, so a widget's name
// must be unique to be found. Gives null before Build, for an unknown name, and for a widget that
// is not a button.
UIButton* SettingsScreen::FindButton(const std::string& name) const {
    Engine::SceneObject* panel = _panel.Get();
    if (!panel) return nullptr;
    for (auto& child : panel->Children())
        if (child->Name() == name) return child->GetComponent<UIButton>();
    return nullptr;
}

Engine::Slider* SettingsScreen::FindSlider(const std::string& name) const {
    Engine::SceneObject* panel = _panel.Get();
    if (!panel) return nullptr;
    for (auto& child : panel->Children())
        if (child->Name() == name) return child->GetComponent<Engine::Slider>();
    return nullptr;
}

// Creates every widget with a placeholder value or an empty text; Refresh, called by Open, puts in
// the real ones. Rows are placed from the top by a running `y`, so adding one shifts those below
// it.
void SettingsScreen::Build() {
    Engine::SceneObject& root = GetSceneObject();
    // The panel's children are its widgets only; the dimming behind it goes with it.
    Engine::SceneObject& screen = Widgets::Layer(root, "Screen");
    Widgets::Panel(screen, "Dim", {{-2000.0f, -2000.0f}, {8000.0f, 8000.0f}},
                   {0.0f, 0.0f, 0.0f, 0.6f});
    Engine::SceneObject& panel =
        Widgets::Panel(screen, "Panel", {{0.0f, 0.0f}, {1560.0f, 1000.0f}, {0.5f, 0.5f}},
                       {0.08f, 0.07f, 0.07f, 0.97f});
    _panel = panel.GetRef();
    _screen = screen.GetRef();
    Widgets::Label(panel, "Title", {{0.0f, 24.0f}, {1560.0f, 70.0f}}, Text("Settings", "Настройки"),
                   48.0f, Engine::HorizontalAlignment::Center);

    // Listeners hold this reference instead of `this` and check it on each click, because they are
    // kept by the widgets and run long after Build returns.
    auto self = GetRefAs<SettingsScreen>();
    // Each control edits a copy of the current settings and hands it back to be stored and applied.
    auto edit = [](const std::function<void(PlayerSettings&)>& change) {
        // Looked up on each change, not once in Build. With no pause menu the change is dropped.
        PauseMenu* menu = PauseMenu::Instance();
        if (!menu) return;
        PlayerSettings settings = menu->Current();
        change(settings);
        menu->Change(settings);
    };
    const float labelX = 60.0f, controlX = 420.0f, controlW = 360.0f, rowH = 70.0f;
    float y = 110.0f;
    // Draws the caption only; `slider` and `button` advance `y` after placing their control beside
    // it. These three helpers capture Build's locals by reference and must not be stored, unlike
    // `edit`, which is copied into the listeners.
    auto row = [&](const std::string& text) {
        Widgets::Label(panel, "Caption", {{labelX, y}, {controlX - labelX - 20.0f, 64.0f}}, text,
                       30.0f);
    };
    auto slider = [&](const char* name, const std::string& text, float low, float high, float value,
                      std::function<void(float)> changed) {
        row(text);
        // The offset of 8 centres the 48 high slider on its 64 high caption: (64 - 48) / 2.
        Engine::Slider& s = Widgets::Slider(panel, name, {{controlX, y + 8.0f}, {controlW, 48.0f}},
                                            low, high, value);
        // Attached after the slider has its starting value, so placeholders are not stored as the
        // player's choice.
        s.AddValueChangedListener(std::move(changed));
        y += rowH;
    };
    auto button = [&](const char* name, const std::string& text, std::function<void()> click) {
        row(text);
        Widgets::Button(panel, name, {{controlX, y}, {controlW, 64.0f}}, "", std::move(click),
                        30.0f);
        y += rowH;
    };

    const char* volumeNames[PlayerSettings::VolumeCount][2] = {
        {"Volume", "Громкость"}, {"Effects", "Эффекты"}, {"Voice", "Голос"}, {"Music", "Музыка"}};
    for (int i = 0; i < PlayerSettings::VolumeCount; ++i)
        slider(VolumeSliders[i], Text(volumeNames[i][0], volumeNames[i][1]), 0.0f, 1.0f, 1.0f,
               [edit, i](float v) { edit([v, i](PlayerSettings& s) { s.volumes[i] = v; }); });
    slider("MouseLook", Text("Mouse look", "Обзор мышью"), PlayerSettings::MinMouseLook,
           PlayerSettings::MaxMouseLook, PlayerSettings::DefaultMouseLook,
           [edit](float v) { edit([v](PlayerSettings& s) { s.mouseLook = v; }); });
    slider("TouchLook", Text("Touch look", "Обзор касанием"), PlayerSettings::MinTouchLook,
           PlayerSettings::MaxTouchLook, PlayerSettings::DefaultTouchLook,
           [edit](float v) { edit([v](PlayerSettings& s) { s.touchLook = v; }); });
    button("InvertLook", Text("Invert vertical look", "Инверсия по вертикали"), [edit, self] {
        edit([](PlayerSettings& s) { s.invertLook = !s.invertLook; });
        if (auto* screen = self.Get()) screen->Refresh();
    });
    button("SubtitleSize", Text("Subtitle size", "Размер субтитров"), [edit, self] {
        // Cycles Small, Medium, Large: 0 to 1, 1 to 2, 2 back to 0. The refresh that follows is
        // needed because a button's text does not follow the setting by itself, as a slider's
        // handle does.
        edit([](PlayerSettings& s) { s.subtitleSize = (s.subtitleSize + 1) % 3; });
        if (auto* screen = self.Get()) screen->Refresh();
    });
    // Bypasses `edit`, since the copied settings have no brightness field to change.
    slider("Brightness", Text("Brightness", "Яркость"), Exposition::Min, Exposition::Max,
           Exposition::Default, [](float v) { Exposition::SetExposition(v); });
    // Fewer pixels for a phone that cannot keep up; the menus stay sharp.
    button("Resolution", Text("Resolution", "Разрешение"), [edit, self] {
        edit([](PlayerSettings& s) {
            s.renderScale = PlayerSettings::NextRenderScale(s.renderScale);
        });
        if (auto* screen = self.Get()) screen->Refresh();
    });
    button("Language", Text("Language", "Язык"), [edit, self] {
        edit([](PlayerSettings& s) {
            // Cycles from the system's language to English, to Russian and back to the system's.
            s.language = s.language.empty() ? "en" : s.language == "en" ? "ru" : "";
        });
        if (auto* screen = self.Get()) screen->Refresh();
    });
    Widgets::Label(panel, "LanguageNote",
                   {{labelX, y - 14.0f}, {controlX + controlW - labelX, 40.0f}},
                   Text("A new language is used from the next level on.",
                        "Новый язык — со следующего уровня."),
                   24.0f);
    // Makes room for the note, which reaches from 14 above the old `y` to 26 below it; the next
    // row starts 4 further down.
    y += 30.0f;
    button("Statistics", Text("Anonymous statistics", "Анонимная статистика"), [self] {
        // The stored flag means opted out, the reverse of what the button shows, so Refresh
        // negates it for the On or Off text.
        Service::Analytics::AnalyticsOptOut::Set(!Service::Analytics::AnalyticsOptOut::IsSet());
        if (auto* screen = self.Get()) screen->Refresh();
    });

    // The keys, in the right-hand column.
    const float keysX = 860.0f, keyButtonX = 1180.0f, keyButtonW = 320.0f;
    float ky = 120.0f;
    Widgets::Label(panel, "KeysTitle", {{keysX, ky}, {640.0f, 64.0f}}, Text("Keys", "Клавиши"),
                   34.0f);
    ky += 72.0f;
    // Refresh takes the position in this list as the action's number, so it must start empty and
    // be filled in BoundAction order.
    _keyButtons.clear();
    for (int i = 0; i < KeyBindings::ActionCount; ++i) {
        auto action = static_cast<BoundAction>(i);
        Widgets::Label(panel, "Caption", {{keysX, ky}, {keyButtonX - keysX - 20.0f, 60.0f}},
                       KeyBindings::ActionName(action, Core::Language::IsRussian()), 30.0f);
        UIButton& key = Widgets::Button(
            panel, std::string("Key") + std::to_string(i), {{keyButtonX, ky}, {keyButtonW, 60.0f}},
            "",
            [self, action] {
                if (auto* s = self.Get()) s->WaitForKey(action);
            },
            30.0f);
        _keyButtons.push_back(key.GetRefAs<UIButton>());
        ky += 72.0f;
    }
    Widgets::Button(
        panel, "ResetKeys", {{keyButtonX, ky}, {keyButtonW, 60.0f}}, Text("Reset keys", "Сбросить"),
        [edit, self] {
            edit([](PlayerSettings& s) { s.keys.Reset(); });
            if (auto* screen = self.Get()) screen->Refresh();
        },
        30.0f);
    ky += 72.0f;
    _prompt = Widgets::Label(panel, "Prompt", {{keysX, ky}, {660.0f, 90.0f}}, "", 26.0f)
                  .GetRefAs<Engine::TextLabel>();
    // The wait's text is too long for one line of this width.
    _prompt->SetWrap(true);

    Widgets::Button(panel, "Back", {{-60.0f, -40.0f}, {320.0f, 70.0f}, {1.0f, 1.0f}},
                    Text("Back", "Назад"), [self] {
                        if (auto* s = self.Get()) s->Back();
                    });
    // Stays hidden until Open.
    screen.SetActive(false);
}

// Values are set without notifying: otherwise each refresh would run the sliders' listeners and
// store the settings again. Widgets that are not found are skipped, and without a pause menu
// nothing is updated.
void SettingsScreen::Refresh() {
    PauseMenu* menu = PauseMenu::Instance();
    if (!menu) return;
    const PlayerSettings& s = menu->Current();
    for (int i = 0; i < PlayerSettings::VolumeCount; ++i)
        if (auto* v = FindSlider(VolumeSliders[i])) v->SetValueWithoutNotify(s.volumes[i]);
    if (auto* b = FindButton("Statistics"))
        Widgets::SetButtonText(*b, OnOff(!Service::Analytics::AnalyticsOptOut::IsSet()));
    if (auto* v = FindSlider("MouseLook")) v->SetValueWithoutNotify(s.mouseLook);
    if (auto* v = FindSlider("TouchLook")) v->SetValueWithoutNotify(s.touchLook);
    if (auto* v = FindSlider("Brightness")) v->SetValueWithoutNotify(StoredBrightness());
    if (auto* b = FindButton("InvertLook")) Widgets::SetButtonText(*b, OnOff(s.invertLook));
    if (auto* b = FindButton("SubtitleSize")) Widgets::SetButtonText(*b, SizeName(s.subtitleSize));
    if (auto* b = FindButton("Language")) Widgets::SetButtonText(*b, LanguageName(s.language));
    if (auto* b = FindButton("Resolution")) Widgets::SetButtonText(*b, Percent(s.renderScale));
    // `_waiting` is -1 outside a wait and so matches no button; during one, only the waiting
    // action's button asks for a key.
    for (int i = 0; i < static_cast<int>(_keyButtons.size()); ++i)
        if (UIButton* b = _keyButtons[i].Get())
            Widgets::SetButtonText(
                *b, i == _waiting ? Text("Press a key…", "Нажмите клавишу…")
                                  : KeyBindings::KeyName(s.keys.Key(static_cast<BoundAction>(i))));
    if (Engine::TextLabel* prompt = _prompt.Get())
        prompt->SetText(
            _waiting >= 0
                ? Text("Escape cancels. The arrow keys always walk; F11 and F12 cannot be bound.",
                       "Escape — отмена. Стрелки всегда ведут; F11 и F12 не назначаются.")
                : "");
}

// Does nothing unless a key is awaited on an open screen, so ordinary key presses never reach the
// bindings.
void SettingsScreen::OnUpdate() {
    if (_waiting < 0 || !IsOpen()) return;
    auto* input = GetWorld().FindSystem<Engine::InputSystem>();
    PauseMenu* menu = PauseMenu::Instance();
    if (!input || !menu) return;
    Engine::KeyCode key = input->PressedKey();
    // Escape is the pause menu's: it ends the wait from there.
    if (key == Engine::KeyCode::None || key == Engine::KeyCode::Escape) return;
    // Binding is tried on a copy. If Bind refuses the key, the copy is thrown away, the stored
    // keys are untouched and the wait goes on with the next press.
    PlayerSettings settings = menu->Current();
    auto action = static_cast<BoundAction>(_waiting);
    if (!settings.keys.Bind(action, key)) return;  // the prompt says which keys cannot be had
    // Cleared before Refresh, which would otherwise still show the request for a key in place of
    // the new key's name and leave the prompt up.
    _waiting = -1;
    menu->Change(settings);
    Refresh();
}

}  // namespace Game::MainMenu
