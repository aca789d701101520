/*
 * Gives a text label its content in two ways, by a setter in code and by a level file, and checks
 * what it then reports. The repair of malformed UTF-8 is tested first on the text function itself,
 * over a table, and then once through the label, whose code points must already hold the
 * replacement.
 */
#include <gtest/gtest.h>

#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/scene/World.h"
#include "engine/text/Utf8.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiComponents.h"

namespace {

using Engine::TextLabel;

TEST(TextLabel, KeepsCyrillicWholeAndCountsCodePoints) {
    Engine::World world;
    auto& label = world.CreateObject("Label").AddComponent<TextLabel>();
    label.SetText("Ящик заперт");
    EXPECT_EQ(label.Text(), "Ящик заперт");
    // Ten Cyrillic letters of two bytes and one space: 10 * 2 + 1 = 21.
    EXPECT_EQ(label.Text().size(), 21u);  // bytes
    EXPECT_EQ(label.Length(), 11u);       // what is drawn
    EXPECT_EQ(label.CodePoints().substr(0, 4), U"Ящик");
}

TEST(TextLabel, RepairsMalformedUtf8WithoutDroppingTheRest) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    const Case cases[] = {
        {"valid mixed text", "key ключ 🔑", "key ключ 🔑"},
        {"a genuine replacement character", "a" + R + "b", "a" + R + "b"},
        {"a stray byte",
         "a\xFF"
         "b",
         "a" + R + "b"},
        {"a lone continuation byte", "\x80Я", R + "Я"},
        {"a cut-off letter at the end", "Ящи\xD0", "Ящи" + R},
        {"a cut-off letter before another", "\xD0Я", R + "Я"},
        // One replacement per broken sequence, its continuation bytes included.
        {"an overlong slash", "\xC0\xAF", R},
        {"a surrogate", "\xED\xA0\x80!", R + "!"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Engine::Utf8::Repair(c.in), c.out);
        // Repairing twice changes nothing more, since the replacement is itself well-formed UTF-8.
        EXPECT_EQ(Engine::Utf8::Repair(Engine::Utf8::Repair(c.in)), c.out);
    }
    Engine::World world;
    auto& label = world.CreateObject("Label").AddComponent<TextLabel>();
    // The letter after the cut-off one starts with a lead byte of its own, so the fault costs one
    // replacement and the letter survives.
    label.SetText("\xD0Я");
    EXPECT_EQ(label.CodePoints(), std::u32string(U"\uFFFDЯ"));
}

TEST(TextLabel, ReadsTextAndColourFromALevel) {
    Engine::ComponentRegistry registry;
    Engine::RegisterUiComponents(registry);
    Engine::LevelLoader loader(registry, "");
    Engine::World world;
    auto built = loader.BuildFromText(world, "Ui.json", R"({"objects": [
        {"name": "Title", "components": [
            {"type": "TextLabel", "fields": {"_text": "Найди ключ", "_color": "#FF000080"}}]}]})");
    // Stops here on a failed build, before roots[0] is read.
    ASSERT_EQ(built.error, "");
    auto* label = built.roots[0]->GetComponent<TextLabel>();
    EXPECT_EQ(label->Text(), "Найди ключ");
    EXPECT_FLOAT_EQ(label->Color().r, 1.0f);
    EXPECT_FLOAT_EQ(label->Color().g, 0.0f);
    // The alpha byte 0x80 is 128 / 255, about 0.502, so it is compared with a tolerance.
    EXPECT_NEAR(label->Color().a, 0.5f, 0.01f);
}

}  // namespace
