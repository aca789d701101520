/*
 * Plays story replies in a loaded level and compares what results: the clips started, the voice,
 * the subtitle on screen, the events sent and the log. A test loads a level, asks for replies and
 * steps the world, at 0.1 s a frame unless it gives another length. The list of played clips
 * outlives a reload, while a teller's memory of spoken replies starts empty with each new level.
 * The later tests read the configuration asset itself, first from small written files and then
 * from the one in the game's assets.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/game/story/StoryFixture.h"

namespace {

using namespace StoryTest;
using Engine::LogLevel;
using Strings = std::vector<std::string>;

class StoryTellerTest : public StoryFixture {};

TEST_F(StoryTellerTest, AReplyIsSpokenOnceOnlyWithItsClipTextAndOneEvent) {
    LoadStory();
    Play(ReplyId::RoomStart);
    EXPECT_EQ(played, Strings{"sounds/start.wav"});
    EXPECT_TRUE(Voice().IsPlaying());
    EXPECT_EQ(Subtitle(), "Where am I? It is dark here.");
    EXPECT_EQ(events, Strings{"PlayStory Name=RoomStart"});

    // Again once it is over, and again while it still speaks: nothing at all happens.
    Steps(40);
    // The 40 steps make 4 s, past the 2 s clip and the 3 s for which its text shows, so both have
    // ended by themselves.
    EXPECT_FALSE(Voice().IsPlaying());
    EXPECT_EQ(Subtitle(), "-");
    Play(ReplyId::RoomStart);
    InNextFrame([this] { Teller().Play(ReplyId::RoomStart); });
    EXPECT_EQ(played, Strings{"sounds/start.wav"});
    EXPECT_FALSE(Voice().IsPlaying());
    EXPECT_EQ(Subtitle(), "-");
    EXPECT_EQ(events, Strings{"PlayStory Name=RoomStart"});
    EXPECT_TRUE(Teller().HasPlayed(ReplyId::RoomStart));
    // The memory is kept per reply: speaking one leaves the others free to be spoken.
    EXPECT_FALSE(Teller().HasPlayed(ReplyId::RoomFlowers));
}

TEST_F(StoryTellerTest, ANewReplyCutsOffTheOneStillSpeaking) {
    LoadStory();
    Play(ReplyId::RoomStart);
    Steps(3);
    // Just 0.3 s of the 2 s clip has passed. Had the voice already ended, the cut-off below would
    // prove nothing, so the test stops here.
    ASSERT_TRUE(Voice().IsPlaying());
    Play(ReplyId::RoomFlowers);
    EXPECT_EQ(played, (Strings{"sounds/start.wav", "sounds/flowers.wav"}));
    EXPECT_EQ(Voice().Clip()->Path(), "sounds/flowers.wav");
    EXPECT_EQ(Voice().PlayingVoiceCount(), 1) << "the first voice is cut off, not mixed under";
    EXPECT_EQ(Subtitle(), "The flowers have long withered.");
    EXPECT_EQ(events, (Strings{"PlayStory Name=RoomStart", "PlayStory Name=RoomFlowers"}));
}

TEST_F(StoryTellerTest, TheTextIsInThePlayersLanguage) {
    struct Case {
        bool russian;
        const char* text;
    } cases[] = {{true, "Где я? Здесь темно."}, {false, "Where am I? It is dark here."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.russian);
        Core::Language::Switch(c.russian);
        // The reload brings a teller that has spoken nothing, otherwise the second case would be
        // refused as a repeat of RoomStart.
        LoadStory();
        Play(ReplyId::RoomStart);
        EXPECT_EQ(Subtitle(), c.text);
    }
}

TEST_F(StoryTellerTest, TheVoiceIsInThePlayersLanguageAndTimesTheSubtitles) {
    // Fades of 0.5 s: the text shows for 0.5 + clip + 0.5 s, the clip being the one that plays.
    struct Case {
        bool russian;
        const char* clip;
        // Steps after which the text must still show; four more must end it. For Russian that puts
        // the end between 3.8 and 4.2 s, which fits a clip of about 3 s. Timed by the 2 s English
        // clip, the text would be gone at 3 s, before step 38.
        int shownSteps;
    } cases[] = {{true, "sounds/start_ru.wav", 38}, {false, "sounds/start.wav", 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.russian);
        Core::Language::Switch(c.russian);
        // Clips played in the previous case are still in the list, since loading a level does not
        // empty it.
        played.clear();
        LoadStory();
        Play(ReplyId::RoomStart);
        EXPECT_EQ(played, Strings{c.clip});
        EXPECT_EQ(Voice().Clip()->Path(), c.clip);
        Steps(c.shownSteps);
        EXPECT_NE(Subtitle(), "-");
        Steps(4);
        EXPECT_EQ(Subtitle(), "-");
        EXPECT_EQ(WarningCount(), 0);
    }
}

TEST_F(StoryTellerTest, WithoutARussianClipTheEnglishOnePlaysUnderTheRussianTextWithOneWarning) {
    Core::Language::Switch(true);
    LoadStory();
    Play(ReplyId::RoomFlowers);
    EXPECT_EQ(played, Strings{"sounds/flowers.wav"});
    EXPECT_EQ(Subtitle(), "Цветы давно завяли.");
    // The fallback concerns the voice alone: the text stays Russian, and the event is the same as
    // for a reply with both clips.
    EXPECT_EQ(WarningCount(), 1);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "RoomFlowers has no Russian clip"));
    EXPECT_EQ(events, Strings{"PlayStory Name=RoomFlowers"});
    Play(ReplyId::RoomFlowers);
    EXPECT_EQ(WarningCount(), 1) << "a reply is spoken, and warned about, once";
}

TEST_F(StoryTellerTest, TheSubtitlesAreSpreadOverTheClipsLength) {
    // A 2 s clip and fades of 0.5 s: shown from the start until 0.5 + 2 + 0.5 s have passed.
    LoadStory();
    Play(ReplyId::RoomStart);
    Steps(28);  // 2.8 s
    // The text ends at 3.0 s. Checking at 2.8 s and 3.2 s leaves two steps of slack on each side,
    // so the exact ending frame does not matter.
    EXPECT_EQ(Subtitle(), "Where am I? It is dark here.");
    Steps(4);
    EXPECT_EQ(Subtitle(), "-");
}

TEST_F(StoryTellerTest, AReplyWithoutTextStillSpeaksAndIsReported) {
    LoadStory();
    Play(ReplyId::RoomPiano);
    EXPECT_EQ(played, Strings{"sounds/piano.wav"});
    EXPECT_EQ(Subtitle(), "-");
    EXPECT_EQ(events, Strings{"PlayStory Name=RoomPiano"});
    EXPECT_EQ(ExceptionCount(), 0);
}

// RoomDeath has a text but no clip, and the two casts lie outside the enumeration, where the
// configuration gives a null clip as well. So all three fail in the same way: the old voice is
// stopped and the reply marked as spoken before the failure, while the text and the event would
// come after it and are not reached.
TEST_F(StoryTellerTest, AReplyWithoutAClipFailsAfterCuttingOffTheVoiceAndCountsAsSpoken) {
    for (auto reply : {ReplyId::RoomDeath, static_cast<ReplyId>(20), static_cast<ReplyId>(-1)}) {
        SCOPED_TRACE(static_cast<int>(reply));
        // Each case expects exactly one exception and one event, so what the previous case left
        // has to go first.
        capture->entries.clear();
        events.clear();
        LoadStory();
        Play(ReplyId::RoomStart);
        Play(reply);
        EXPECT_EQ(ExceptionCount(), 1);
        EXPECT_TRUE(capture->Contains(LogLevel::Exception, "has no clip"))
            << "the reason is logged";
        EXPECT_FALSE(Voice().IsPlaying()) << "the reply still speaking was stopped first";
        EXPECT_EQ(Subtitle(), "Where am I? It is dark here.") << "no subtitles of its own";
        EXPECT_EQ(events, Strings{"PlayStory Name=RoomStart"});
        Play(reply);
        EXPECT_EQ(ExceptionCount(), 1) << "marked as spoken: asking again is ignored";
    }
}

TEST_F(StoryTellerTest, ADelayedPlayWaitsItsTimeAndAlwaysAtLeastAFrame) {
    LoadStory();
    // Starts as true so that the check below also fails if the lambda never runs.
    bool playedInside = true;
    InNextFrame(
        [&] {
            Teller().Play(ReplyId::RoomStart, 0.0f);
            Teller().Play(ReplyId::RoomFlowers, 1.0f);
            // Read inside the frame, right after the requests: even a delay of 0 must not have
            // started a clip yet.
            playedInside = !played.empty();
        },
        0.25);
    EXPECT_FALSE(playedInside);
    Steps(1, 0.25);
    EXPECT_EQ(played, Strings{"sounds/start.wav"});
    Steps(2, 0.25);  // 0.75 s after the request
    EXPECT_EQ(played, Strings{"sounds/start.wav"});
    // The fourth frame of 0.25 s completes the 1 s delay. Quarters add up exactly in binary, so no
    // rounding can move the reply to a neighbouring frame.
    Steps(1, 0.25);
    EXPECT_EQ(played, (Strings{"sounds/start.wav", "sounds/flowers.wav"}));
    EXPECT_EQ(Subtitle(), "The flowers have long withered.");
}

TEST_F(StoryTellerTest, InstanceIsTheTellerCreatedLastAndEachTellerHasItsOwnMemory) {
    LoadStory({Narrator("Second")});
    EXPECT_EQ(&StoryTeller::Instance(), &Teller("Second"));
    Play(ReplyId::RoomStart);
    // The reply went to the newest teller alone; the first one could still speak it.
    EXPECT_TRUE(Teller("Second").HasPlayed(ReplyId::RoomStart));
    EXPECT_FALSE(Teller().HasPlayed(ReplyId::RoomStart));

    // A reloaded level brings a teller that has spoken nothing yet.
    LoadStory();
    Play(ReplyId::RoomStart);
    // Two entries, one from each level, because the list was kept across the reload.
    EXPECT_EQ(played, (Strings{"sounds/start.wav", "sounds/start.wav"}));
}

TEST_F(StoryTellerTest, WithoutATellerInstanceIsAClearError) {
    Load({StoryLine(0.5f)});
    EXPECT_FALSE(StoryTeller::HasInstance());
    try {
        (void)StoryTeller::Instance();
        // Reached when Instance returns instead of throwing. FAIL leaves the test by returning, so
        // the handler below does not swallow it.
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no story teller"), std::string::npos) << e.what();
    }
}

// The configuration asset, read through the level's field.
class StoryConfigTest : public StoryFixture {
protected:
    // Writes the configuration before loading the level whose narrator refers to it, and returns
    // what the load reports, which the caller searches as error text.
    std::string LoadWith(const std::string& config) {
        WriteConfig("Bad", config);
        Define("Test", {Narrator("Narrator", "story/Bad.json")});
        return world.LoadLevelNow("Test");
    }
};

TEST_F(StoryConfigTest, ReadsEveryReplysFieldsAndGivesNoneOutsideTheEnumeration) {
    LoadStory();
    Engine::AssetLoader& loader = assets;
    auto config = loader.Load<StoryConfig>("story/Test.json");
    EXPECT_EQ(config->GetClip(ReplyId::RoomStart)->Path(), "sounds/start.wav");
    EXPECT_EQ(config->GetRuClip(ReplyId::RoomStart)->Path(), "sounds/start_ru.wav");
    // A missing Russian clip comes back as null, without a substitute; playing the English one
    // instead is left to the code that asks.
    EXPECT_EQ(config->GetRuClip(ReplyId::RoomFlowers), nullptr);
    EXPECT_EQ(config->GetRuSubtitles(ReplyId::RoomFlowers), "Цветы давно завяли.");
    EXPECT_EQ(config->GetEngSubtitles(ReplyId::RoomFlowers), "The flowers have long withered.");
    EXPECT_EQ(config->GetClip(ReplyId::RoomDeath), nullptr);
    EXPECT_EQ(config->GetEngSubtitles(ReplyId::RoomDeath), "Not again.");
    EXPECT_EQ(config->GetRuSubtitles(ReplyId::RoomDeath), std::nullopt);
    EXPECT_EQ(config->GetEngSubtitles(ReplyId::RoomPiano2), std::nullopt)
        << "RoomPiano's fields are not RoomPiano2's";
    // One value above the enumeration and one below it, so a lookup has to guard both ends of its
    // range.
    for (auto outside : {static_cast<ReplyId>(20), static_cast<ReplyId>(-1)}) {
        EXPECT_EQ(config->GetClip(outside), nullptr);
        EXPECT_EQ(config->GetRuSubtitles(outside), std::nullopt);
        EXPECT_EQ(config->GetEngSubtitles(outside), std::nullopt);
    }
    EXPECT_EQ(loader.Load<StoryConfig>("story/Test.json"), config) << "one shared copy";
}

// Unknown keys are errors and not skipped, so a misspelled reply cannot silently stay mute. The
// other rows cover a value of the wrong type, a clip that cannot be found, a root that is no
// object and JSON that breaks off.
TEST_F(StoryConfigTest, ABadConfigFailsTheLevelNamingTheFieldTheAssetAndTheKey) {
    struct Case {
        const char* config;
        const char* message;
    } cases[] = {
        {R"({ "RoomStrat": "sounds/start.wav" })", R"(unknown field "RoomStrat")"},
        {R"({ "RoomStartTextEn": "Hello" })", R"(unknown field "RoomStartTextEn")"},
        {R"({ "RoomStart": 3 })", R"(field "RoomStart": expected the path of a sound clip)"},
        {R"({ "RoomStartRu": "sounds/missing.wav" })",
         R"(field "RoomStartRu": sound clip "sounds/missing.wav")"},
        {R"({ "RoomStartTextRu": ["a"] })", R"(field "RoomStartTextRu": expected a text)"},
        {R"({ "RoomStart": "sounds/missing.wav" })",
         R"(field "RoomStart": sound clip "sounds/missing.wav")"},
        {R"([1, 2])", "expected an object"},
        {R"({ "RoomStart": )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        std::string error = LoadWith(c.config);
        // The message must lead from the level file through the object and its field to the asset,
        // and then to the fault inside it.
        EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Narrator"), std::string::npos) << error;
        EXPECT_NE(error.find("_storyConfig"), std::string::npos) << error;
        EXPECT_NE(error.find("story/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Every row is written to the same path, so nothing cached under it may reach the next
        // one.
        assets.Clear();
    }
}

}  // namespace

namespace {

// The narrator's configuration the game ships: every reply can be spoken in both languages.
TEST(ShippedStoryConfig, EveryReplyHasAClipInEachLanguageAndBothTexts) {
    Engine::AssetCache assets(DUSKROOM_SOURCE_DIR "/assets");
    // The kinds are registered before the load, which needs them for the configuration and for the
    // clips it names.
    Engine::AudioClip::RegisterKind(assets);
    Game::RegisterAssetKinds(assets);
    Engine::AssetLoader& loader = assets;
    auto config = loader.Load<StoryConfig>("story/StoryConfig.json");
    // Walks the enumeration's own name table, so a reply added there is checked without a change
    // here.
    for (const auto& [name, reply] : Engine::EnumNames<StoryConfig::ReplyId>::values) {
        SCOPED_TRACE(name);
        for (const auto& clip : {config->GetClip(reply), config->GetRuClip(reply)}) {
            // Stops the test at a null clip, which the next line would dereference.
            ASSERT_NE(clip, nullptr);
            EXPECT_GT(clip->Length(), 1.0);
        }
        // Compares the clip objects, not their sound.
        EXPECT_NE(config->GetClip(reply), config->GetRuClip(reply))
            << "each language its own voice";
        // An absent text and an empty one both count as missing here.
        EXPECT_FALSE(config->GetRuSubtitles(reply).value_or("").empty());
        EXPECT_FALSE(config->GetEngSubtitles(reply).value_or("").empty());
    }
}

}  // namespace
