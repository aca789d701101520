#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/level/LevelLoader.h"
#include "game/interaction/CollectableObject.h"
#include "game/interaction/InteractiveObject.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using Core::Model::ElementType;
using Core::Model::Progress;
using Engine::LogLevel;

// The demo room from levels/: a notification line, a key and the drawer it opens, driven frame by
// frame the way the object selector would use them.
class InteractionDemoTest : public Tests::LevelFixture {
protected:
    InteractionDemoTest() : files(registry, DUSKROOM_FIXTURES_DIR "/levels/demo") {
        world.SetLevelSource(&files);
    }

    // Uses the object in the next frame, then lets the line run its whole course; returns the
    // text it showed and checks that it faded in to full, and out to nothing.
    std::string UseAndWatch(const std::string& path) {
        InNextFrame([&] {
            if (auto* drawer = world.Find(path)->GetComponent<ActiveObject>()) drawer->Activate();
        });
        std::string shown = NoticeShowing() ? NoticeText() : "<nothing>";
        std::vector<float> alphas{NoticeAlpha()};
        while (NoticeShowing() && alphas.size() < 200) {
            world.Step(0.1);
            alphas.push_back(NoticeAlpha());
        }
        EXPECT_FALSE(NoticeShowing());
        auto peak = std::max_element(alphas.begin(), alphas.end());
        EXPECT_EQ(alphas.front(), 0.0f);
        EXPECT_EQ(*peak, 1.0f);
        EXPECT_TRUE(std::is_sorted(alphas.begin(), peak));
        EXPECT_TRUE(std::is_sorted(alphas.rbegin(), std::make_reverse_iterator(peak)));
        EXPECT_EQ(alphas.back(), 0.0f);
        // 0.5 s in, 2 s held, 0.5 s out, at 0.1 s a frame.
        EXPECT_NEAR(static_cast<double>(alphas.size()), 31.0, 2.0);
        return shown;
    }

    Engine::LevelLoader files;
};

TEST_F(InteractionDemoTest, TheKeyOpensTheDrawerInEitherLanguage) {
    struct Texts {
        bool russian;
        const char *title, *locked, *key, *opens, *empty;
    };
    const Texts languages[] = {
        {false, "Find the key", "The drawer is locked", "You found a small key", "The drawer opens",
         "The drawer is empty"},
        {true, "Найди ключ", "Ящик заперт", "Вы нашли маленький ключ", "Ящик открылся",
         "Ящик пуст"},
    };
    for (const Texts& t : languages) {
        SCOPED_TRACE(t.russian ? "Russian" : "English");
        Core::Language::Switch(t.russian);
        Core::Model::Progress fresh;  // a new run starts with an empty store
        trace.clear();
        capture->entries.clear();
        ASSERT_EQ(world.LoadLevelNow("InteractionDemo"), "");
        EXPECT_EQ(world.Find("Room/Key")->Layer(), 7);
        EXPECT_EQ(NoticeAlpha(), 0.0f);
        world.Step(0.1);
        EXPECT_EQ(Get<Engine::TextLabel>("Overlay/Title").Text(), t.title);

        EXPECT_EQ(UseAndWatch("Room/Drawer"), t.locked);
        EXPECT_TRUE(capture->Contains(LogLevel::Information, "drawer tried while locked"));
        EXPECT_TRUE(Progress::IsFound(ElementType::Room1DrawerDoor));
        EXPECT_FALSE(Get<InteractiveObject>("Room/Drawer").WasActivated());

        EXPECT_EQ(UseAndWatch("Room/Key"), t.key);
        EXPECT_TRUE(capture->Contains(LogLevel::Information, "key taken"));
        EXPECT_EQ(world.Find("Room/Key"), nullptr);
        EXPECT_TRUE(Progress::IsCollected(ElementType::Room1DrawerKey));

        EXPECT_EQ(UseAndWatch("Room/Drawer"), t.opens);
        EXPECT_TRUE(capture->Contains(LogLevel::Information, "drawer opened"));
        EXPECT_TRUE(Progress::IsActivated(ElementType::Room1DrawerDoor));

        EXPECT_EQ(UseAndWatch("Room/Drawer"), t.empty);
        EXPECT_TRUE(capture->Contains(LogLevel::Information, "drawer used again"));

        for (const auto& entry : capture->entries)
            EXPECT_EQ(entry.level, LogLevel::Information) << entry.text;
    }
}

}  // namespace
