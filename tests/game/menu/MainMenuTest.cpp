// The main menu from level text: what it offers with and without a saved level, and the two
// transitions, sampled frame by frame, up to the level each one asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/RenderAssets.h"
#include "engine/settings/Settings.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/menu/GameSettings.h"
#include "game/menu/MainMenu.h"
#include "game/menu/UIButton.h"
#include "game/rats/MenuRat.h"
#include "game/rats/Spline.h"
#include "tests/engine/settings/TempDir.h"
#include "tests/game/story/StoryFixture.h"

namespace {

using Game::MainMenu::MainMenu;
using StoryTest::ReplyId;

// Forwards to the fixture's level texts and keeps every name asked for, found or not.
class RecordingLevels : public Engine::LevelSource {
public:
    // Holds only a reference, so the wrapped source has to outlive this object.
    explicit RecordingLevels(Engine::LevelSource& inner) : _inner(inner) {}
    std::vector<std::string> asked;
    Result Build(Engine::World& world, const std::string& name) override {
        // The name is noted before the build is tried, so a request for a level that does not
        // exist still shows up in the list.
        asked.push_back(name);
        return _inner.Build(world, name);
    }
    // Not recorded: asking whether a level exists is no request to load it, so a check of the
    // saved level's name leaves `asked` alone.
    bool HasLevel(const std::string& name) const override { return _inner.HasLevel(name); }

private:
    Engine::LevelSource& _inner;
};

// Authored times, chosen apart so that each phase shows in its own frames.
constexpr float TimeToHide = 0.5f, DelayStart = 0.6f, DelayContinue = 0.4f, TimeToBlack = 0.5f;
// The new-game test adds these up: 0.5 + 0.6 + 0.5 before the black is complete, 0.3 + 0.7 of
// picture delays, three image fades of 0.4, then 0.5 and 0.6, which makes 4.9 seconds in all.
constexpr float StepDelay1 = 0.3f, StepDelay2 = 0.7f, ImageFade = 0.4f, AfterDelay = 0.5f;
constexpr float PrologFade = 0.6f, ContinueDelay = 0.9f;
constexpr double Frame = 0.05;

// The picture starts disabled and opaque black, the state the samples expect of it until its step
// comes. The number becomes part of the name, which the prologue steps and Image() use to find it
// under "Prolog".
std::string Picture(int i) {
    return R"({ "name": "Picture)" + std::to_string(i) +
           R"(", "components": [ { "type": "UiImage", "enabled": false, "fields": { "_color": [0, 0, 0, 1] } } ] })";
}

// Writes the timing constants into the level text, so the menu runs on the same numbers the tests
// compare with. References are given as an object path, a colon and a component type, and those
// paths have to match the names in MenuLevel().
std::string Menu(const std::string& steps) {
    auto f = [](float v) { return std::to_string(v); };
    return R"({ "name": "Menu", "components": [ { "type": "MainMenu", "fields": {
        "_canvasGroup": "Panel:FadeGroup", "_newGame": "Panel/NewGame:UIButton",
        "_continue": "Panel/Continue:UIButton", "_ratSound": "Rat:PlaySoundAction", "_rat": "Rat:MenuRat",
        "_newGameSpline": "NewPath:Spline", "_continueSpline": "OldPath:Spline", "_black": "Black:FadeGroup",
        "_audioSource": "Music:AudioSource", "_timeToHide": )" +
           f(TimeToHide) + R"(, "_delayStart": )" + f(DelayStart) + R"(, "_delayContinue": )" +
           f(DelayContinue) + R"(, "_timeToBlack": )" + f(TimeToBlack) + R"(, "_delay": )" +
           f(ContinueDelay) + R"(, "_prologImageFadeTime": )" + f(ImageFade) +
           R"(, "_prologAfterDelay": )" + f(AfterDelay) + R"(, "_prologFade": )" + f(PrologFade) +
           R"(, "_prologSteps": )" + steps + "} } ] }";
}

// The image paths have to match the names made by Picture(), and the array order is the order in
// which the pictures must appear.
const std::string TwoSteps =
    R"([ { "Image": "Prolog/Picture1:UiImage", "Delay": )" + std::to_string(StepDelay1) +
    R"( }, { "Image": "Prolog/Picture2:UiImage", "Delay": )" + std::to_string(StepDelay2) + " } ]";

std::vector<std::string> MenuLevel(const std::string& steps) {
    // This fragment and the next begin with the quote that closes an object's name, so each use
    // puts an opening `{ "name": "...` in front of it.
    const std::string button = R"(", "components": [ { "type": "UIButton" } ] })";
    const std::string path =
        R"(", "components": [ { "type": "Spline", "fields": { "_fragments": 8 } } ],
        "children": [ { "name": "A", "position": [0, 0, 0] }, { "name": "B", "position": [4, 0, 0] } ] })";
    // Both buttons sit below Panel and both pictures below Prolog, which is where Button() and
    // Image() look for them. The black starts at alpha 0 and the music at volume 0.8, the values
    // from which the tests detect the start of each fade.
    return {
        R"({ "name": "Panel", "components": [ { "type": "FadeGroup" } ], "children": [
            { "name": "NewGame)" +
            button + R"(, { "name": "Continue)" + button + "] }",
        R"({ "name": "Black", "components": [ { "type": "FadeGroup", "fields": { "_alpha": 0 } } ] })",
        R"({ "name": "Music", "components": [ { "type": "AudioSource", "fields": { "_clip": "sounds/music.wav", "_volume": 0.8, "_loop": true, "_playOnAwake": true } } ] })",
        R"({ "name": "Rat", "components": [ { "type": "MeshRenderer", "fields": { "_mesh": "Box" } },
            { "type": "AudioSource" }, { "type": "PlaySoundAction", "fields": { "_startType": "PlayShot", "_clips": ["sounds/squeak.wav"] } },
            { "type": "MenuRat", "fields": { "_transform": ".", "_renderer": ".", "_speed": 2 } } ] })",
        R"({ "name": "NewPath)" + path,
        R"({ "name": "OldPath)" + path,
        R"({ "name": "Prolog", "children": [ )" + Picture(1) + ", " + Picture(2) + " ] }",
        Menu(steps),
    };
}

class MainMenuTest : public StoryTest::StoryFixture {
protected:
    MainMenuTest() {
        // The level text and the narrator's config refer to these clips as files under "sounds/",
        // so they are written before any level that uses them is loaded.
        WriteClip("music", 1.0);
        WriteClip("squeak", 0.2);
        WriteClip("prolog", 3.0);
        WriteConfig("Menu",
                    R"({ "Prolog": "sounds/prolog.wav", "PrologTextEng": "I woke up elsewhere.",
                                 "PrologTextRu": "Я проснулся в другом месте." })");
        // Puts the recorder between the world and the fixture's level texts, so each build the
        // world asks for lands in `recording.asked`.
        world.SetLevelSource(&recording);
        // Only "prison" is defined here, not "StartRoom". A new game in these tests therefore ends
        // in a failed request, after which the menu's objects can still be looked up.
        Define("prison", {R"({ "name": "Cell" })"});
    }

    // The menu level as "MainMenu", with `saved` under "SaveProgress" when given, then its first
    // frame (where the menu starts).
    void OpenMenu(std::optional<std::string> saved, const std::string& steps = TwoSteps) {
        // The save has to be stored before the level loads, because the menu decides in its first
        // frame whether to offer Continue.
        if (saved) settings.SetString("SaveProgress", *saved);
        std::vector<std::string> objects = MenuLevel(steps);
        // The story objects go in front of the menu's own. The narrator reads "story/Menu.json",
        // the config written in the constructor under the name "Menu".
        objects.insert(objects.begin(), {StoryTest::StoryLine(0.2f),
                                         StoryTest::Narrator("Narrator", "story/Menu.json")});
        Define("MainMenu", objects);
        // LoadLevelNow returns an empty string on success. A failed assertion here leaves only
        // this helper, and the calling test goes on with whatever was loaded.
        ASSERT_EQ(world.LoadLevelNow("MainMenu"), "");
        world.Step(Frame);
    }

    UIButton& Button(const std::string& name) { return Get<UIButton>("Panel/" + name); }
    Engine::FadeGroup& Panel() { return Get<Engine::FadeGroup>("Panel"); }
    Engine::FadeGroup& Black() { return Get<Engine::FadeGroup>("Black"); }
    Engine::AudioSource& Music() { return Get<Engine::AudioSource>("Music"); }
    Engine::UiImage& Image(int i) {
        return Get<Engine::UiImage>("Prolog/Picture" + std::to_string(i));
    }
    // Compares whole strings, so "+sounds/squeak.wav" and "sounds/squeak.wav" are counted as
    // different entries.
    int Count(const std::vector<std::string>& list, const std::string& name) {
        return static_cast<int>(std::count(list.begin(), list.end(), name));
    }

    // Steps frame by frame until `done` holds (checked after each frame) and returns the time
    // passed; fails after `limit` seconds. `each` sees every frame on the way.
    double StepUntil(
        const std::function<bool()>& done, double limit,
        const std::function<void()>& each = [] {}) {
        double t = 0.0;
        // The condition is also checked before the first step, so one that already holds returns 0
        // without advancing the world. The time starts at 0 on each call, which lets consecutive
        // calls measure one phase after another.
        while (!done()) {
            if (t > limit) {
                ADD_FAILURE() << "not reached within " << limit << " s";
                return t;
            }
            world.Step(Frame);
            t += Frame;
            each();
        }
        return t;
    }

    // The order of these members matters: the settings file lies in the folder, the scope points
    // to the settings, and each must exist before the next is built from it. They are destroyed in
    // reverse.
    SettingsTest::TempDir folder;
    Engine::Settings settings{Engine::Settings::PathIn(folder.Path().string())};
    Game::GameSettings::Scope settingsScope{&settings};
    RecordingLevels recording{levels};
};

TEST_F(MainMenuTest, WithoutASavedLevelOnlyNewGameIsOfferedAndTheMenuReportsItself) {
    OpenMenu(std::nullopt);
    EXPECT_FALSE(Object("Panel/Continue").ActiveSelf());
    EXPECT_TRUE(Object("Panel/NewGame").ActiveSelf());
    EXPECT_EQ(Get<MainMenu>("Menu").LastScene(), "");
    EXPECT_EQ(Count(events, "LoadMenu"), 1) << "sent once, with no arguments, not immediately";
    // Taps are not accepted for the first second.
    EXPECT_FALSE(Panel().BlocksInput());
    // OpenMenu has already run one frame, so 18 more make 19 x 0.05 = 0.95 seconds. The next four
    // bring it to 1.15, past the one-second limit with room for rounding.
    Steps(18, Frame);
    EXPECT_FALSE(Panel().BlocksInput()) << "still inside the first second";
    Steps(4, Frame);
    EXPECT_TRUE(Panel().BlocksInput());
    EXPECT_EQ(Count(events, "LoadMenu"), 1);
}

TEST_F(MainMenuTest, ASavedLevelThatNoLongerExistsOffersNoContinue) {
    OpenMenu("Nowhere");
    EXPECT_FALSE(Object("Panel/Continue").ActiveSelf());
    EXPECT_EQ(Get<MainMenu>("Menu").LastScene(), "");
    EXPECT_TRUE(
        capture->Contains(Engine::LogLevel::Warning, "saved level \"Nowhere\" does not exist"));
}

TEST_F(MainMenuTest, ASavedLevelShowsContinueWhichOpensItWithoutTheProlog) {
    OpenMenu("prison");
    ASSERT_TRUE(Object("Panel/Continue").ActiveSelf());
    EXPECT_EQ(Get<MainMenu>("Menu").LastScene(), "prison");
    // These pointers are fetched once while the menu level is loaded and then used across many
    // frames. They belong to that level and must not be read once it has been replaced.
    Engine::AudioSource* music = &Music();
    Engine::FadeGroup* black = &Black();
    Game::Rats::MenuRat* rat = &Get<Game::Rats::MenuRat>("Rat");
    Game::Rats::Spline* oldPath = &Get<Game::Rats::Spline>("OldPath");
    InNextFrame([&] { Button("Continue").Press(); }, Frame);
    EXPECT_FALSE(Button("Continue").Enabled());
    EXPECT_FALSE(Button("NewGame").Enabled());
    EXPECT_EQ(Count(played, "+sounds/squeak.wav"), 1);

    float lastVolume = 0.8f;
    bool volumeRose = false;
    double blackAt = StepUntil([&] { return black->Alpha() == 1.0f; }, 5.0);
    // With the authored times this is 0.5 + 0.4 + 0.5 = 1.4 seconds. The four frames of tolerance
    // allow for the press frame, which is not counted, and for each phase ending on a frame
    // boundary.
    EXPECT_NEAR(blackAt, TimeToHide + DelayContinue + TimeToBlack, 4 * Frame);
    EXPECT_EQ(rat->ChosenPath(), oldPath);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f) << "the music fades only after the black";
    double loadAt = StepUntil([&] { return world.ActiveLevelName() == "prison"; }, 5.0,
                              [&] {
                                  // This callback also runs after the frame that loads "prison",
                                  // when `music` belongs to the level just left. Returning first
                                  // keeps the pointer from being read and leaves the last volume
                                  // of the menu in `lastVolume`.
                                  if (world.ActiveLevelName() != "MainMenu") return;
                                  volumeRose |= music->Volume() > lastVolume;
                                  lastVolume = music->Volume();
                              });
    EXPECT_NEAR(loadAt, ContinueDelay, 3 * Frame);
    EXPECT_FALSE(volumeRose);
    // The silence expected below holds only if the 0.6 second music fade fits into the 0.9 second
    // wait. Changed constants that break this stop the build instead of giving a puzzling failure.
    static_assert(ContinueDelay > PrologFade);
    EXPECT_EQ(lastVolume, 0.0f) << "the music has faded to silence before the load";
    // Comparing the whole list also rules out a detour through "StartRoom" and a second request
    // for the same level.
    EXPECT_EQ(recording.asked, (std::vector<std::string>{"MainMenu", "prison"}));
    EXPECT_EQ(Count(played, "sounds/prolog.wav"), 0) << "no narrator on continue";
    EXPECT_TRUE(world.Find("Cell") != nullptr);
}

// What one frame of the new-game transition showed.
struct Sample {
    double t;
    float panel, black, volume;
    bool ratRuns, narrated;
    bool shown[2];
    glm::vec4 color[2];
};

TEST_F(MainMenuTest, NewGamePlaysThePrologPhaseByPhaseAndAsksForTheFirstLevel) {
    OpenMenu("prison");
    Steps(21, Frame);  // past the first second
    InNextFrame([&] { Button("NewGame").Press(); }, Frame);
    EXPECT_FALSE(Button("NewGame").Enabled());
    EXPECT_FALSE(Button("Continue").Enabled());
    EXPECT_FALSE(Panel().Interactable());
    EXPECT_EQ(Count(played, "+sounds/squeak.wav"), 1);
    // A second tap changes nothing: the buttons are off.
    InNextFrame([&] { Button("NewGame").Press(); }, Frame);
    EXPECT_EQ(Count(played, "+sounds/squeak.wav"), 1);

    std::vector<Sample> samples;
    auto* teller = &Teller();
    auto* rat = &Get<Game::Rats::MenuRat>("Rat");
    auto* newPath = &Get<Game::Rats::Spline>("NewPath");
    auto* panel = &Panel();
    auto* black = &Black();
    auto* music = &Music();
    Engine::UiImage* images[2] = {&Image(1), &Image(2)};
    // The two press frames above have already passed, so the clock starts at 0.1 and the first
    // sample is stamped 0.15.
    double t = 2 * Frame;
    StepUntil([&] { return recording.asked.size() > 1; }, 10.0,
              [&] {
                  t += Frame;
                  // The frame that asks for the level is not sampled. The last sample is therefore
                  // exactly one frame older than the request, which is how `asked` is worked out
                  // below.
                  if (recording.asked.size() > 1) return;
                  Sample s{t,
                           panel->Alpha(),
                           black->Alpha(),
                           music->Volume(),
                           rat->ChosenPath() == newPath,
                           teller->HasPlayed(ReplyId::Prolog),
                           {},
                           {}};
                  for (int i = 0; i < 2; ++i) {
                      s.shown[i] = images[i]->Enabled();
                      s.color[i] = images[i]->Color();
                  }
                  samples.push_back(s);
              });
    // This assertion also guards the code after it: if the level was never requested, the phases
    // would be worked out from an incomplete run.
    ASSERT_EQ(recording.asked, (std::vector<std::string>{"MainMenu", "StartRoom"}));
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error, "StartRoom")) << "no such level here";
    ASSERT_FALSE(samples.empty());

    // Returns the time of the earliest sample that satisfies the predicate. If none does, it
    // records a failure and returns -1, so the comparisons that use the result still run and may
    // fail as well.
    auto first = [&](const std::function<bool(const Sample&)>& p) {
        for (const Sample& s : samples)
            if (p(s)) return s.t;
        ADD_FAILURE() << "never";
        return -1.0;
    };
    // The exact comparisons with 0 and 1 here and below are deliberate tests of the end values: a
    // fade that stopped just short of its target would never be found.
    const double hidden = first([](const Sample& s) { return s.panel == 0.0f; });
    const double runs = first([](const Sample& s) { return s.ratRuns; });
    const double darkening = first([](const Sample& s) { return s.black > 0.0f; });
    const double dark = first([](const Sample& s) { return s.black == 1.0f; });
    const double narrated = first([](const Sample& s) { return s.narrated; });
    const double shown1 = first([](const Sample& s) { return s.shown[0]; });
    const double full1 = first([](const Sample& s) { return s.color[0] == glm::vec4(1.0f); });
    const double shown2 = first([](const Sample& s) { return s.shown[1]; });
    const double full2 = first([](const Sample& s) { return s.color[1] == glm::vec4(1.0f); });
    const double fading = first([](const Sample& s) { return s.volume < 0.8f; });
    // The pictures are black before they are shown as well, so colour alone would match the very
    // first sample. Asking for a time after `full2` singles out the return to black.
    const double gone = first([&](const Sample& s) {
        return s.t > full2 && s.color[0] == glm::vec4(0, 0, 0, 1) &&
               s.color[1] == glm::vec4(0, 0, 0, 1);
    });
    const double asked = samples.back().t + Frame;

    // Each phase starts after the one before and takes about its authored time.
    const double slack = 3 * Frame;
    EXPECT_NEAR(hidden, TimeToHide, slack);
    // No upper bound is given: the rat may start in the very frame the panel vanishes or somewhat
    // later. The darkening is then measured from the rat's actual start, so a late start does not
    // count against it.
    EXPECT_GE(runs, hidden);
    EXPECT_NEAR(darkening, runs + DelayStart, slack);
    EXPECT_NEAR(dark, darkening + TimeToBlack, slack);
    EXPECT_GE(narrated, dark);
    EXPECT_LT(narrated, shown1);
    EXPECT_EQ(Count(played, "sounds/prolog.wav"), 1);
    EXPECT_NEAR(shown1, narrated + StepDelay1, slack);
    EXPECT_NEAR(full1, shown1 + ImageFade, slack);
    EXPECT_NEAR(shown2, full1 + StepDelay2, slack);
    EXPECT_NEAR(full2, shown2 + ImageFade, slack);
    EXPECT_NEAR(fading, full2 + AfterDelay, slack);
    EXPECT_NEAR(gone, fading + ImageFade, slack);
    EXPECT_NEAR(asked, gone + PrologFade, slack);
    // The image fade counts three times: once for each picture brightening and once for both going
    // dark together. The sum is 4.9 seconds, and ten frames of overhead allow at most 5.4.
    const double total = TimeToHide + DelayStart + TimeToBlack + StepDelay1 + StepDelay2 +
                         3 * ImageFade + AfterDelay + PrologFade;
    EXPECT_GE(asked, total);
    EXPECT_LE(asked, total + 10 * Frame);

    for (const Sample& s : samples) {
        SCOPED_TRACE(s.t);
        // The pictures only brighten while they are shown and stay on once shown; each goes from
        // black to full colour as a grey.
        EXPECT_TRUE(!s.shown[1] || s.shown[0]) << "in array order";
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(s.color[i].r, s.color[i].g);
            EXPECT_EQ(s.color[i].a, 1.0f);
            // A picture that is not shown yet must already be black, or it would flash up in
            // colour in the frame it is enabled.
            if (!s.shown[i]) {
                EXPECT_EQ(s.color[i], glm::vec4(0, 0, 0, 1));
            }
        }
        if (s.t >= shown1) {
            EXPECT_TRUE(s.shown[0]);
        }
        if (s.t < runs) {
            EXPECT_EQ(s.black, 0.0f);
        }
        if (s.t < fading) {
            EXPECT_FLOAT_EQ(s.volume, 0.8f);
        }
        if (s.t < narrated) {
            EXPECT_FALSE(s.shown[0]);
        }
    }
    // This sample is one frame older than the request, so the fade may still have a tiny
    // remainder, hence the tolerance instead of an exact zero.
    EXPECT_NEAR(samples.back().volume, 0.0f, 1e-6f) << "the music is silent at the load";
    EXPECT_EQ(Get<MainMenu>("Menu").LastScene(), "prison") << "new game ignores the save";
}

TEST_F(MainMenuTest, AnEmptyPrologStillTakesTheFadeOutBeforeTheFinalWait) {
    OpenMenu(std::nullopt, "[]");
    // The button is pressed within the first second, which works because Press() bypasses the
    // panel that holds back real taps.
    InNextFrame([&] { Button("NewGame").Press(); }, Frame);
    auto* teller = &Teller();
    double narrated = StepUntil([&] { return teller->HasPlayed(ReplyId::Prolog); }, 5.0);
    auto* music = &Music();
    double fading = StepUntil([&] { return music->Volume() < 0.8f; }, 5.0);
    // Counted from the frame in which the narrator was found to have played. With no steps in
    // between, only the 0.5 second after-delay separates the voice from the music fade.
    EXPECT_NEAR(fading, AfterDelay, 3 * Frame);
    double asked = StepUntil([&] { return recording.asked.size() > 1; }, 5.0);
    // The 0.4 second image fade is waited for although there is no picture to darken, and the 0.6
    // second prologue fade follows, so the request comes about 1.0 second after the music starts
    // to fall.
    EXPECT_NEAR(asked, ImageFade + PrologFade, 3 * Frame);
    EXPECT_GT(narrated, 0.0);
    EXPECT_EQ(recording.asked.back(), "StartRoom");
}

TEST_F(MainMenuTest, AMissingNarratorIsLoggedAndTheNewGameStillLoads) {
    // The level's only teller goes before the tap; the prologue runs without the voice.
    OpenMenu(std::nullopt, "[]");
    world.Destroy(Object("Narrator"));
    // One frame runs between removing the narrator and the press, so the new game begins in a
    // world that has already stepped without it.
    world.Step(Frame);
    InNextFrame([&] { Button("NewGame").Press(); }, Frame);
    StepUntil([&] { return recording.asked.size() > 1; }, 10.0);
    EXPECT_EQ(recording.asked.back(), "StartRoom");
    // Exactly one exception: the absent narrator is reported once, and neither a later frame nor
    // another part of the transition raises a second.
    EXPECT_EQ(ExceptionCount(), 1);
}

// The menu as the game ships it, from levels/MainMenu.json with its own assets.
class MainMenuLevelTest : public MainMenuTest {
protected:
    MainMenuLevelTest() {
        namespace fs = std::filesystem;
        // The base constructor has already written its clips into the same temporary folder.
        // Without overwrite_existing, copying would throw at the first file that is already there.
        for (const char* folder : {"menu", "story", "sounds"})
            fs::copy(fs::path(DUSKROOM_SOURCE_DIR) / "assets" / folder,
                     dir.Path() / "assets" / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ifstream in(DUSKROOM_SOURCE_DIR "/levels/MainMenu.json");
        std::stringstream text;
        text << in.rdbuf();
        // Only the text of "MainMenu" is replaced. Requests still go through the recorder, and
        // "prison" remains the one-object level defined by the base class.
        levels.texts["MainMenu"] = text.str();
        world.AddSystem(&pointer);
        // The room's models and materials are read where the game keeps them.
        Engine::RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
    }
    // The world belongs to a base class and outlives `pointer`, so the system has to be taken out
    // before this class's members are destroyed.
    ~MainMenuLevelTest() override { world.RemoveSystem(&pointer); }
    // Leaves the menu 22 frames, or 1.1 seconds, old, so taps are accepted. A saved level has to
    // be stored before this call, since the menu reads it while starting.
    void Open() {
        ASSERT_EQ(world.LoadLevelNow("MainMenu"), "");
        world.Step(Frame);
        Steps(21, Frame);
    }
    // Hides the base class's Button(), because in the shipped level the panel lies below
    // "Overlay".
    UIButton& Button(const std::string& name) { return Get<UIButton>("Overlay/Panel/" + name); }
    // A tap on the middle of the button, delivered in the next frame.
    void Tap(const std::string& name) {
        const auto& element = Get<Engine::ScreenElement>("Overlay/Panel/" + name);
        const glm::vec2 middle = element.ScreenPosition() + element.Size() * 0.5f;
        pointer.PointerDown(middle);
        pointer.PointerUp(middle);
        world.Step(Frame);
    }

    Engine::UiPointerSystem pointer;
};

TEST_F(MainMenuLevelTest, ATapInTheFirstSecondIsIgnoredAndALaterOneStartsTheGame) {
    settings.SetString("SaveProgress", "prison");
    ASSERT_EQ(world.LoadLevelNow("MainMenu"), "");
    // Open() is not used because it would step past the first second. This frame, the two taps and
    // the ten frames after them come to 13 x 0.05 = 0.65 seconds, so both taps fall inside it.
    world.Step(Frame);
    Tap("NewGame");
    Tap("Continue");
    Steps(10, Frame);
    // Matches by prefix, because the shipped level's squeak clips share only the start of their
    // names. Count() would need one exact name.
    auto squeaks = [&] {
        return std::count_if(played.begin(), played.end(), [](const std::string& clip) {
            return clip.starts_with("+sounds/effects/RatSqueak");
        });
    };
    EXPECT_EQ(squeaks(), 0);
    EXPECT_TRUE(Button("NewGame").Enabled());
    // Brings the total to 23 frames, or 1.15 seconds, so the tap that follows is the first one the
    // menu accepts.
    Steps(10, Frame);  // past the first second
    Tap("Continue");
    EXPECT_EQ(squeaks(), 1);
    EXPECT_FALSE(Button("NewGame").Enabled());
    StepUntil([&] { return world.ActiveLevelName() == "prison"; }, 30.0);
}

TEST_F(MainMenuLevelTest, NewGameRunsThePrologToTheFirstLevel) {
    Open();
    EXPECT_FALSE(Object("Overlay/Panel/Continue").ActiveSelf());
    EXPECT_EQ(Count(events, "LoadMenu"), 1);
    InNextFrame([&] { Button("NewGame").Press(); }, Frame);
    StepUntil([&] { return recording.asked.size() > 1; }, 30.0);
    EXPECT_EQ(recording.asked, (std::vector<std::string>{"MainMenu", "StartRoom"}));
    EXPECT_FALSE(Get<Game::Rats::MenuRat>("Rat").Enabled()) << "the rat has run its whole path";
    EXPECT_LT(glm::distance(Object("Rat").GetTransform().Position(), glm::vec3(6, 0.1f, 0)), 0.5f)
        << "and stopped at its end";
    EXPECT_TRUE(Get<Game::Story::StoryTeller>("Narrator").HasPlayed(ReplyId::Prolog));
    EXPECT_EQ(Count(played, "story/voices/en/Prolog.ogg"), 1);
    // At the end the pictures are still enabled and only their colour is black: the prologue hides
    // them by darkening, not by switching them off.
    for (int i = 1; i <= 4; ++i) {
        const auto& image = Get<Engine::UiImage>("Overlay/Prolog/Picture" + std::to_string(i));
        EXPECT_TRUE(image.Enabled()) << i;
        EXPECT_EQ(image.Color(), glm::vec4(0, 0, 0, 1)) << i;
    }
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(MainMenuLevelTest, ContinueOpensTheSavedLevel) {
    settings.SetString("SaveProgress", "prison");
    Open();
    ASSERT_TRUE(Object("Overlay/Panel/Continue").ActiveSelf());
    InNextFrame([&] { Button("Continue").Press(); }, Frame);
    StepUntil([&] { return world.ActiveLevelName() == "prison"; }, 30.0);
    EXPECT_EQ(recording.asked, (std::vector<std::string>{"MainMenu", "prison"}));
    EXPECT_EQ(ExceptionCount(), 0);
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Error, ""));
}

}  // namespace
