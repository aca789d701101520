// Key bindings as a translation of the player's keys into the keys the levels were written for.

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "game/menu/KeyBindings.h"
#include "tests/engine/settings/TempDir.h"

namespace {
using Engine::KeyCode;
using Game::MainMenu::BoundAction;
using Game::MainMenu::KeyBindings;

// What the game reads after the player presses `pressed` with `bindings` in force.
KeyCode Reported(const KeyBindings& bindings, KeyCode pressed) {
    // Each query gets its own input system, so no translation or held key carries over from one
    // case to the next.
    Engine::InputSystem input;
    input.SetKeyTranslation(bindings.Translation());
    return input.Translate(pressed);
}
}  // namespace

TEST(KeyBindings, AReboundKeyStandsForTheDefaultKeyAndTheFreedDefaultKeyForNothing) {
    KeyBindings keys;
    ASSERT_TRUE(keys.Bind(BoundAction::Forward, KeyCode::I));
    ASSERT_TRUE(keys.Bind(BoundAction::Use, KeyCode::F));
    ASSERT_TRUE(keys.Bind(BoundAction::Pause, KeyCode::P));
    struct Case {
        KeyCode pressed, reported;
    } cases[] = {
        {KeyCode::I, KeyCode::W},
        {KeyCode::W, KeyCode::None},
        {KeyCode::F, KeyCode::E},
        {KeyCode::E, KeyCode::None},
        {KeyCode::P, KeyCode::Escape},
        {KeyCode::Escape, KeyCode::Escape},  // Escape always pauses
        {KeyCode::UpArrow, KeyCode::UpArrow},
        {KeyCode::A, KeyCode::A},
        {KeyCode::Space, KeyCode::Space},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reported(keys, c.pressed), c.reported) << static_cast<int>(c.pressed);
}

TEST(KeyBindings, AKeyGivenToAnotherActionSwapsTheTwoSoNoKeyIsBoundTwice) {
    KeyBindings keys;
    // E is the default of Use, so Forward takes E and Use receives Forward's old W. In the
    // translation the two keys then trade places, and neither reads as None.
    ASSERT_TRUE(keys.Bind(BoundAction::Forward, KeyCode::E));
    EXPECT_EQ(keys.Key(BoundAction::Forward), KeyCode::E);
    EXPECT_EQ(keys.Key(BoundAction::Use), KeyCode::W);
    EXPECT_EQ(Reported(keys, KeyCode::E), KeyCode::W);
    EXPECT_EQ(Reported(keys, KeyCode::W), KeyCode::E);
}

TEST(KeyBindings, ArrowsF11F12AndEscapeForAnotherActionCannotBeBound) {
    KeyBindings keys;
    for (KeyCode key :
         {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::F11, KeyCode::F12, KeyCode::None})
        EXPECT_FALSE(keys.Bind(BoundAction::Forward, key)) << static_cast<int>(key);
    EXPECT_FALSE(keys.Bind(BoundAction::Use, KeyCode::Escape));
    EXPECT_EQ(keys.Key(BoundAction::Forward), KeyCode::W) << "a refused key changes nothing";
    // An empty translation means that no key differs from its default, so the refusals left no
    // partial change behind.
    EXPECT_TRUE(keys.Translation().empty());
}

TEST(KeyBindings, StoredBindingsComeBackAndBrokenOnesReadAsTheDefaults) {
    SettingsTest::TempDir folder;
    Engine::Settings store(Engine::Settings::PathIn(folder.Path().string()));
    KeyBindings keys;
    keys.Bind(BoundAction::Left, KeyCode::J);
    keys.Save(store);
    KeyBindings loaded;
    loaded.Load(store);
    EXPECT_EQ(loaded.Key(BoundAction::Left), KeyCode::J);

    // Each value overwrites the J saved above and is read by a fresh KeyBindings, so no earlier
    // state can hide a bad load. The stored W is refused because Forward already has it: Left
    // falls back to A and Forward keeps W.
    for (int broken : {static_cast<int>(KeyCode::F12), static_cast<int>(KeyCode::W), 99999}) {
        // F12, a key bound twice (W for left and forward), a number that is no key.
        store.SetInt(KeyBindings::StoreKey(BoundAction::Left), broken);
        KeyBindings again;
        again.Load(store);
        EXPECT_EQ(again.Key(BoundAction::Left), KeyCode::A) << broken;
        EXPECT_EQ(again.Key(BoundAction::Forward), KeyCode::W);
    }
}
