/*
 * Checks the two ways a level sets off a narrator reply: a component that plays one reply some
 * time after the level starts, and an action that hands over one entry of its list per run. Levels
 * are given as JSON and the world is stepped in fixed frames, so a delay becomes an exact number
 * of steps. What the fixture recorded along the way (sounds, analytics events, log lines) is then
 * compared with the expected lists. These recordings grow during a test, so a later expectation
 * also lists the earlier sounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/interaction/ActiveObject.h"
#include "game/story/PlayStoryAction.h"
#include "game/story/PlayStoryBehaviour.h"
#include "tests/game/story/StoryFixture.h"

namespace {

using namespace StoryTest;
using Engine::LogLevel;
using Strings = std::vector<std::string>;

// Frames of 0.25 s, so that every delay below ends on a frame exactly.
constexpr double Frame = 0.25;

class PlayStoryBehaviourTest : public StoryFixture {};

TEST_F(PlayStoryBehaviourTest, PlaysItsReplyItsDelayAfterTheLevelStartsNeverDuringCreation) {
    struct Case {
        float delay;
        int framesBefore;  // frames stepped after the first one in which nothing is heard yet
    } cases[] = {{0.0f, 0}, {1.0f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        // Both cases share one fixture, so the first one's recordings have to go before the second
        // is judged.
        played.clear();
        events.clear();
        LoadStory({R"({ "name": "Intro", "components": [ { "type": "PlayStoryBehaviour", "fields": {
            "_replyId": "RoomFlowers", "_delay": )" +
                   std::to_string(c.delay) + "} } ] }"});
        EXPECT_EQ(played, Strings{}) << "not while the level is created";
        // The first frame only begins the wait; none of its time counts. A delay of 1 gives 1 + 3
        // silent frames and the sound in the fifth, a delay of 0 one silent frame and the sound in
        // the second.
        Steps(1 + c.framesBefore, Frame);
        EXPECT_EQ(played, Strings{}) << "the wait is always taken";
        Steps(1, Frame);
        EXPECT_EQ(played, Strings{"sounds/flowers.wav"});
        EXPECT_EQ(Subtitle(), "The flowers have long withered.");
        EXPECT_EQ(events, Strings{"PlayStory Name=RoomFlowers"});
    }
}

TEST_F(PlayStoryBehaviourTest, AReplyAskedForWithoutANarratorIsLogged) {
    // Load places just the subtitle line here; LoadStory would add the Narrator this test has to
    // do without.
    Load({StoryLine(0.5f),
          R"({ "name": "Intro", "components": [ { "type": "PlayStoryBehaviour" } ] })"});
    Steps(3, Frame);
    EXPECT_EQ(ExceptionCount(), 1);
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "no story teller"));
}

// An action with the given entries, run the way active objects run actions.
class PlayStoryActionTest : public StoryFixture {
protected:
    void LoadAction(const std::string& replies, bool once) {
        LoadStory({R"({ "name": "Script", "components": [ { "type": "PlayStoryAction", "fields": {
            "_replies": )" +
                   replies + R"(, "_once": )" + (once ? "true" : "false") + "} } ] }"});
    }
    Game::Story::PlayStoryAction& Action() { return Get<Game::Story::PlayStoryAction>("Script"); }
    void Run() { RunInNextFrame(Action(), Frame); }
};

const char* const TwoEntries =
    R"([ { "Delay": 0.5, "ReplyId": "RoomStart" }, { "Delay": 0, "ReplyId": "RoomFlowers" } ])";

TEST_F(PlayStoryActionTest, OncePlaysEachEntryInOrderOnePerRunThenNothing) {
    LoadAction(TwoEntries, true);
    Run();
    EXPECT_EQ(played, Strings{}) << "entry 0 waits its delay";
    Steps(2, Frame);
    EXPECT_EQ(played, Strings{"sounds/start.wav"});
    EXPECT_EQ(Action().NextReply(), 1);

    bool inside = false;
    // The count is taken inside the callback, because after the frame it could no longer tell a
    // sound started within Run from one started later in the same frame.
    InNextFrame(
        [&] {
            Action().Run();
            inside = played.size() == 2;
        },
        Frame);
    EXPECT_TRUE(inside) << "an entry without delay is handed over inside Run";
    EXPECT_EQ(played, (Strings{"sounds/start.wav", "sounds/flowers.wav"}));

    // Both entries are used up, so further runs must neither wrap round to entry 0 nor move the
    // index past 2.
    Run();
    Run();
    Steps(4, Frame);
    EXPECT_EQ(played, (Strings{"sounds/start.wav", "sounds/flowers.wav"}));
    EXPECT_EQ(Action().NextReply(), 2);
    EXPECT_EQ(events, (Strings{"PlayStory Name=RoomStart", "PlayStory Name=RoomFlowers"}));
}

TEST_F(PlayStoryActionTest, ARunDuringTheDelayRestartsTheSameEntryWithItsFullDelay) {
    LoadAction(TwoEntries, true);
    Run();
    Steps(1, Frame);  // 0.25 s of 0.5 s gone
    // The first wait would have ended in this very frame, two after it began, so silence one frame
    // later proves that it was dropped.
    Run();            // counted again from here
    Steps(1, Frame);
    EXPECT_EQ(played, Strings{}) << "the first wait was dropped";
    Steps(1, Frame);
    EXPECT_EQ(played, Strings{"sounds/start.wav"}) << "once, not twice";
    Steps(4, Frame);
    EXPECT_EQ(played, Strings{"sounds/start.wav"});
    // Two runs but one reply handed over: the index moves with the entry, not with the call.
    EXPECT_EQ(Action().NextReply(), 1);
}

TEST_F(PlayStoryActionTest, RepeatingHandsTheSameReplyOverEachRunTheTellerSpeaksItOnce) {
    LoadAction(R"([ { "Delay": 0, "ReplyId": "RoomPiano" } ])", false);
    for (int run = 0; run < 3; ++run) Run();
    // When repeating, the index keeps counting past the end of the list: three runs over a single
    // entry give 3.
    EXPECT_EQ(Action().NextReply(), 3);
    EXPECT_EQ(played, Strings{"sounds/piano.wav"});
    EXPECT_EQ(events, Strings{"PlayStory Name=RoomPiano"});
}

TEST_F(PlayStoryActionTest, AnEmptyListDoesNothingWhetherItRepeatsOrNot) {
    for (bool once : {true, false}) {
        SCOPED_TRACE(once);
        LoadAction("[]", once);
        Run();
        Steps(2, Frame);
        EXPECT_EQ(played, Strings{});
        EXPECT_EQ(ExceptionCount(), 0);
    }
}

TEST_F(PlayStoryActionTest, AnActiveObjectStartsAReplyWhenUsed) {
    LoadStory({R"({ "name": "Note", "components": [
        { "type": "PlayStoryAction", "fields": { "_replies": [ { "ReplyId": "RoomFlowers" } ] } },
        { "type": "InfoObject", "fields": { "_actions": [ { "Trigger": "Viewed", "Behaviour": ".:PlayStoryAction" } ] } } ] })"});
    InNextFrame([this] { Get<ActiveObject>("Note").Activate(); }, Frame);
    EXPECT_EQ(played, Strings{"sounds/flowers.wav"});
    EXPECT_EQ(Subtitle(), "The flowers have long withered.");
}

}  // namespace
