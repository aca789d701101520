/*
 * Loads small levels from inline JSON, steps the world once and reads the TextLabel texts to see
 * what TranslateText wrote into them. The cases cover a label on the component's own object, one
 * on another object named by path, and no label at all. In the first test the text is chosen by
 * the language set through Core::Language.
 */
#include <gtest/gtest.h>

#include "core/Language.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

class TranslateTextTest : public Tests::LevelFixture {};

TEST_F(TranslateTextTest, FillsTheLabelInThePlayersLanguageBeforeTheFirstFrame) {
    struct Case {
        bool russian;
        const char* ru;
        const char* expected;
    };
    // The empty Russian text must blank the label: neither the English text nor "authored" may
    // remain.
    for (Case c : {Case{false, "Новая игра", "New game"}, Case{true, "Новая игра", "Новая игра"},
                   Case{true, "", ""}}) {
        SCOPED_TRACE(c.expected);
        Core::Language::Switch(c.russian);
        Load({R"({ "name": "Button", "components": [
                 { "type": "TextLabel", "fields": { "_text": "authored" } },
                 { "type": "TranslateText", "fields": { "_eng": "New game", "_ru": ")" +
              std::string(c.ru) + R"(" } } ] })"});
        auto& label = Get<Engine::TextLabel>("Button");
        // Loading alone leaves the authored text; the first Step replaces it.
        EXPECT_EQ(label.Text(), "authored");
        world.Step(0.1);
        EXPECT_EQ(label.Text(), c.expected);
    }
}

TEST_F(TranslateTextTest, FillsAnotherObjectsLabelWhenOneIsNamed) {
    // The path starts at the translator's own object: ".." is Menu, then Caption. Translator has a
    // label too, which must stay untouched.
    Load({R"({ "name": "Menu", "children": [
             { "name": "Caption", "components": [ { "type": "TextLabel" } ] },
             { "name": "Translator", "components": [ { "type": "TextLabel", "fields": { "_text": "own" } },
               { "type": "TranslateText", "fields": { "_text": "../Caption", "_eng": "Continue", "_ru": "Продолжить" } } ] } ] })"});
    world.Step(0.1);
    EXPECT_EQ(Get<Engine::TextLabel>("Menu/Caption").Text(), "Continue");
    EXPECT_EQ(Get<Engine::TextLabel>("Menu/Translator").Text(), "own");
}

TEST_F(TranslateTextTest, WithoutAnyLabelTheFailureIsLoggedAndNothingElseBreaks) {
    Load(
        {R"({ "name": "Bare", "components": [ { "type": "TranslateText", "fields": { "_eng": "x" } } ] })"});
    world.Step(0.1);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Exception, "missing reference"));
}

}  // namespace
