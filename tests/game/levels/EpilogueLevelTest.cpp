// levels/Epilogue.json left to itself: the two replies, the dawn sky's progress, the fade to
// black, then the main menu, which is offered the epilogue to continue from.

#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/ui/FadeGroup.h"
#include "game/menu/SaveProgress.h"
#include "tests/game/levels/ShippedLevelFixture.h"

namespace {

using namespace LevelsTest;

class EpilogueLevelTest : public ShippedLevelFixture {};

TEST_F(EpilogueLevelTest, TheDawnTheTwoRepliesTheFadeAndBackToTheMenu) {
    Open("Epilogue");
    const int progress = Engine::ShaderProperty::Id("_Progress");
    // Looks the material up again on each call, so two calls at different moments give two
    // readings of `_Progress` to compare.
    auto sky = [&] {
        auto* material = Object("Sky").GetComponent<Engine::MeshRenderer>()->GetMaterial().get();
        return material->GetFloat(progress);
    };
    ASSERT_TRUE(Until([&] { return Spoken(ReplyId::EpilogueStart); }, 4, "the first reply"));
    EXPECT_EQ(settings.GetString(Game::MainMenu::SaveProgress::Key), "Epilogue")
        << "saved like every level";
    Seconds(5);
    // Taken before the last reply, which the next check confirms, so the later reading has a span
    // of dawn to have grown over.
    const float early = sky();
    EXPECT_FALSE(Spoken(ReplyId::EpilogueComplete));
    ASSERT_TRUE(Until([&] { return Spoken(ReplyId::EpilogueComplete); }, 25, "the last reply"));
    EXPECT_GT(sky(), early) << "the dawn brightens";
    auto& curtain = *Object("EndFade").GetComponent<Engine::FadeGroup>();
    // Exactly zero here means the fade has not begun by the time the last reply is spoken.
    EXPECT_EQ(curtain.Alpha(), 0.0f);
    ASSERT_TRUE(Until([&] { return curtain.Alpha() >= 1.0f; }, 12, "the fade to black"));
    // The whole list is compared, so a menu load during the fade would fail here; it also proves
    // `loads` has an element for `back()` below.
    EXPECT_EQ(loads, std::vector<std::string>{"Epilogue"}) << "the menu only after the fade";
    ASSERT_TRUE(Until([&] { return loads.back() == "MainMenu"; }, 6, "the main menu"));
    Frames(3);
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
