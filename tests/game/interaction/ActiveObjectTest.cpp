/*
 * Checks what one use of an object does, by calling Activate directly on interactive, info and
 * collectable objects in levels built from text. A use ends in an outcome such as viewed,
 * activated, disabled or collected, and the tests follow it in three places: the notice on screen,
 * the names that authored actions add to `trace`, and the marks in the progress store. The actions
 * run before the mark is written, and a collected object is destroyed at the end of the frame.
 * Progress outlives a reload of the level, while the objects start afresh.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/interaction/CollectableObject.h"
#include "game/interaction/InfoObject.h"
#include "game/interaction/InteractiveObject.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using Core::Model::ElementType;
using Core::Model::Progress;
using Engine::LogLevel;

// Recording actions, one per outcome, on Room/Log: Log:RecordingAction[i] is named `names[i]`.
std::string Actions(const std::vector<std::string>& names) {
    std::string text = R"({ "name": "Log", "components": [)";
    // The position in `names` becomes the index in "Log:RecordingAction[i]", so the order given by
    // a test has to match the indices its objects refer to.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i ? ", " : "") +
                R"({ "type": "RecordingAction", "fields": { "_name": ")" + names[i] + R"(" } })";
    return text + "] }";
}

// The room's drawer: needs the key collected; one action per outcome.
std::string Drawer(const std::string& extraFields = "") {
    // Refers to Log:RecordingAction[0] to [2], so the level also needs a Log with three actions in
    // the order viewed, activated, disabled. The condition has no fail text, which leaves the
    // message to be generated. `extraFields` goes straight after the `_actions` list and so has to
    // begin with a comma.
    return R"({ "name": "Drawer", "components": [ { "type": "InteractiveObject", "fields": {
        "_elementType": "Room1DrawerDoor",
        "_conditions": [ { "ConditionType": "Collected", "Elements": ["Room1DrawerKey"] } ],
        "_notifyTextEng": "The drawer opens", "_notifyTextRu": "Ящик открылся",
        "_notifyDisabledTextEng": "The drawer is empty", "_notifyDisabledTextRu": "Ящик пуст",
        "_actions": [ { "Trigger": "Viewed", "Behaviour": "Log:RecordingAction[0]" },
                      { "Trigger": "Activated", "Behaviour": "Log:RecordingAction[1]" },
                      { "Trigger": "Disabled", "Behaviour": "Log:RecordingAction[2]" } ])" +
           extraFields + "} } ] }";
}

class ActiveObjectTest : public Tests::LevelFixture {
protected:
    // Turns "no notice" into a text of its own, so one comparison checks both whether a notice
    // shows and what it says.
    std::string Shown() { return NoticeShowing() ? NoticeText() : "<nothing>"; }
    // Lets the line go idle so the next text is not mistaken for a repeat.
    void Settle() { Steps(20, 0.5); }
};

// Takes one drawer through its three outcomes in order. Each use adds exactly one name to the
// trace, so only the actions of the current outcome run.
TEST_F(ActiveObjectTest, ADrawerIsTriedLockedThenOpensThenIsUsedUp) {
    Load({Tests::NoticeLine(0.5f, 1.0f), Actions({"viewed", "activated", "disabled"}), Drawer()});
    auto& drawer = Get<InteractiveObject>("Drawer");

    drawer.Activate();
    // The drawer authors no fail text, so the message is put together from the unmet element and
    // the condition's type.
    EXPECT_EQ(Shown(), "Failed condition: Room1DrawerKey is not Collected");
    EXPECT_EQ(trace, (std::vector<std::string>{"viewed"}));
    // A failed try marks the drawer's own element as found; the key that the condition asks for is
    // left alone.
    EXPECT_TRUE(Progress::IsFound(ElementType::Room1DrawerDoor));
    EXPECT_FALSE(Progress::IsActivated(ElementType::Room1DrawerDoor));
    EXPECT_FALSE(drawer.WasActivated());

    Settle();
    Progress::SetCollected(ElementType::Room1DrawerKey);
    drawer.Activate();
    EXPECT_EQ(Shown(), "The drawer opens");
    EXPECT_EQ(trace, (std::vector<std::string>{"viewed", "activated"}));
    EXPECT_TRUE(Progress::IsActivated(ElementType::Room1DrawerDoor));
    EXPECT_TRUE(drawer.WasActivated());

    Settle();
    // The key is still collected, so the condition would pass again. The different outcome comes
    // from the drawer having been activated before.
    drawer.Activate();
    EXPECT_EQ(Shown(), "The drawer is empty");
    EXPECT_EQ(trace, (std::vector<std::string>{"viewed", "activated", "disabled"}));
}

// The key is collected before the first use, so the drawer is never merely viewed. That leaves
// Found unset, and the checks show that neither opening the drawer nor using it afterwards sets
// Found or Collected.
TEST_F(ActiveObjectTest, AUsedUpObjectRecordsNothing) {
    Load({Tests::NoticeLine(0.5f, 1.0f), Actions({"viewed", "activated", "disabled"}), Drawer()});
    Progress::SetCollected(ElementType::Room1DrawerKey);
    auto& drawer = Get<InteractiveObject>("Drawer");
    drawer.Activate();
    drawer.Activate();
    EXPECT_EQ(trace, (std::vector<std::string>{"activated", "disabled"}));
    EXPECT_FALSE(Progress::IsFound(ElementType::Room1DrawerDoor));
    EXPECT_FALSE(Progress::IsCollected(ElementType::Room1DrawerDoor));
}

TEST_F(ActiveObjectTest, ProgressIsRecordedOnlyAfterTheActionsRan) {
    Load({Tests::NoticeLine(0.5f, 1.0f), Actions({"viewed", "activated", "disabled"}), Drawer()});
    std::vector<bool> seen;
    // The hooks read the store while the action is running. Index 0 is the viewed action and index
    // 1 the activated one, so each looks at the mark that its own outcome is about to write.
    Get<Tests::RecordingAction>("Log", 0).onRun = [&] {
        seen.push_back(Progress::IsFound(ElementType::Room1DrawerDoor));
    };
    Get<Tests::RecordingAction>("Log", 1).onRun = [&] {
        seen.push_back(Progress::IsActivated(ElementType::Room1DrawerDoor));
    };
    auto& drawer = Get<InteractiveObject>("Drawer");
    drawer.Activate();
    Progress::SetCollected(ElementType::Room1DrawerKey);
    drawer.Activate();
    // Both marks were still missing while the actions ran. An action that reads the store
    // therefore sees the state from before the use.
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_TRUE(Progress::IsActivated(ElementType::Room1DrawerDoor));
}

// Conditions are tested in list order, and every element of one has to hold before the next is
// looked at. BottleOfWater is missing from the start, but its text appears only once Piano and
// HexRune2 are both activated.
TEST_F(ActiveObjectTest, OnlyTheFirstUnmetElementInAuthoringOrderIsShown) {
    Load({Tests::NoticeLine(0.5f, 1.0f),
          R"({ "name": "Gate", "components": [ { "type": "InteractiveObject", "fields": {
        "_conditions": [
            { "ConditionType": "Found", "Elements": [] },
            { "ConditionType": "Activated", "Elements": ["Piano", "HexRune2"], "FailTextEng": "Play the piano first" },
            { "ConditionType": "Collected", "Elements": ["BottleOfWater"], "FailTextEng": "You are thirsty" } ],
        "_notifyTextEng": "The gate opens" } } ] })"});
    auto& gate = Get<InteractiveObject>("Gate");
    gate.Activate();
    EXPECT_EQ(Shown(), "Play the piano first");

    Settle();
    Progress::SetActivated(ElementType::Piano);
    gate.Activate();
    EXPECT_EQ(Shown(), "Play the piano first");  // HexRune2 of the same condition is still missing

    Settle();
    Progress::SetActivated(ElementType::HexRune2);
    gate.Activate();
    EXPECT_EQ(Shown(), "You are thirsty");

    Settle();
    Progress::SetCollected(ElementType::BottleOfWater);
    gate.Activate();
    EXPECT_EQ(Shown(), "The gate opens");  // the empty condition is met
}

// In Russian, a missing Russian text falls back to the English one, but an empty Russian text does
// not: it gives the generated message. In English the Russian text is never used, and an empty
// English text gives the generated message as well.
TEST_F(ActiveObjectTest, FailureTextsFallBackDifferentlyFromNotices) {
    const std::string generated = "Failed condition: Room1DrawerKey is not Collected";
    // Ru "-" means not authored at all.
    struct Case {
        bool russian;
        std::string eng, ru, expected;
    };
    const Case cases[] = {
        {true, "Locked", "Заперто", "Заперто"},
        {true, "Locked", "-", "Locked"},  // no Russian text: the English one
        {true, "Locked", "", generated},  // an empty Russian text: the generated one
        {true, "", "-", generated},
        {false, "", "Заперто", generated},
        {false, "Locked", "Заперто", "Locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.russian ? "ru" : "en") + " eng=" + c.eng + " ru=" + c.ru);
        Core::Language::Switch(c.russian);
        // For "-" the field is left out of the JSON altogether, while an empty `ru` writes the
        // field with an empty string. The two have to stay distinct, since they lead to different
        // messages.
        std::string ru = c.ru == "-" ? "" : R"(, "FailTextRu": ")" + c.ru + "\"";
        // Each case loads its own level with a new notice line, so no Settle is needed between the
        // cases.
        Load({Tests::NoticeLine(0.5f, 1.0f),
              R"({ "name": "Drawer", "components": [ { "type": "InteractiveObject",
            "fields": { "_conditions": [ { "ConditionType": "Collected", "Elements": ["Room1DrawerKey"],
                                           "FailTextEng": ")" +
                  c.eng + "\"" + ru + "} ] } } ] }"});
        Get<InteractiveObject>("Drawer").Activate();
        EXPECT_EQ(Shown(), c.expected);
    }
}

// Differs from failure texts in the empty case: an empty Russian notice shows nothing at all, with
// neither the English text nor a generated one in its place.
TEST_F(ActiveObjectTest, NoticesFallBackToEnglishOnlyWhenNoRussianTextIsAuthored) {
    struct Case {
        bool russian;
        std::string ru, expected;
    };
    const Case cases[] = {
        {true, "Записка", "Записка"},
        {true, "-", "A note"},
        {true, "", "<nothing>"},
        {false, "Записка", "A note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.russian ? "ru" : "en") + " ru=" + c.ru);
        Core::Language::Switch(c.russian);
        std::string ru = c.ru == "-" ? "" : R"(, "_notifyTextRu": ")" + c.ru + "\"";
        Load(
            {Tests::NoticeLine(0.5f, 1.0f),
             R"({ "name": "Note", "components": [ { "type": "InfoObject", "fields": { "_notifyTextEng": "A note")" +
                 ru + "} } ] }"});
        Get<InfoObject>("Note").Activate();
        EXPECT_EQ(Shown(), c.expected);
    }
}

// The language is Russian and only English texts are authored. An ordinary notice would fall back
// to English here; the disabled one stays silent.
TEST_F(ActiveObjectTest, TheDisabledNoticeHasNoFallback) {
    Core::Language::Switch(true);
    Load({Tests::NoticeLine(0.5f, 1.0f), Actions({"viewed", "activated", "disabled"}),
          R"({ "name": "Piano", "components": [ { "type": "InteractiveObject", "fields": {
               "_notifyTextEng": "It plays", "_notifyDisabledTextEng": "Enough music" } } ] })"});
    auto& piano = Get<InteractiveObject>("Piano");
    piano.Activate();
    // The first use activates the piano, which has no conditions, and shows "It plays". That text
    // has to be gone before the second use, or the check for no notice would see it.
    Settle();
    piano.Activate();
    EXPECT_EQ(Shown(), "<nothing>");
}

// The list mixes an action that fails, a null, a destroyed behaviour, one for another outcome, and
// the same action twice. The trace shows that the failure stops nothing, that "other outcome" is
// skipped, and that an action listed twice runs twice.
TEST_F(ActiveObjectTest, AFailingOrMissingActionIsLoggedAndTheOthersStillRun) {
    Load({Tests::NoticeLine(0.5f, 1.0f), R"({ "name": "Log", "components": [
            { "type": "RecordingAction", "fields": { "_name": "first", "_fails": true } },
            { "type": "RecordingAction", "fields": { "_name": "second" } },
            { "type": "RecordingAction", "fields": { "_name": "other outcome" } },
            { "type": "RecordingAction", "fields": { "_name": "gone" } } ] })",
          R"({ "name": "Note", "components": [ { "type": "InfoObject", "fields": {
               "_elementType": "NotesUnderRug",
               "_actions": [ { "Trigger": "Viewed", "Behaviour": "Log:RecordingAction[0]" },
                             { "Trigger": "Viewed", "Behaviour": null },
                             { "Trigger": "Viewed", "Behaviour": "Log:RecordingAction[3]" },
                             { "Trigger": "Collected", "Behaviour": "Log:RecordingAction[2]" },
                             { "Trigger": "Viewed", "Behaviour": "Log:RecordingAction[1]" },
                             { "Trigger": "Viewed", "Behaviour": "Log:RecordingAction[1]" } ] } } ] })"});
    // A behaviour destroyed since the level was loaded reads as missing, like one never set.
    world.Destroy(Get<Tests::RecordingAction>("Log", 3));
    // Lets the destruction take effect before the object is used.
    world.Step(0.1);

    Get<InfoObject>("Note").Activate();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "first failed"));
    // The number is the position in the whole `_actions` list, counting entries of every trigger:
    // the null is action 1 and the destroyed behaviour action 2.
    EXPECT_TRUE(
        capture->Contains(LogLevel::Exception, "action 1 of Note:InfoObject has no behaviour"));
    EXPECT_TRUE(
        capture->Contains(LogLevel::Exception, "action 2 of Note:InfoObject has no behaviour"));
    // Progress is still recorded after an action has failed.
    EXPECT_TRUE(Progress::IsFound(ElementType::NotesUnderRug));
}

// The condition asks for an activated Piano, which never happens here, yet each of the three uses
// counts as viewed and shows the ordinary notice instead of a failure text.
TEST_F(ActiveObjectTest, AnInfoObjectIsViewedEveryTimeAndNeverTestsConditions) {
    Load({Tests::NoticeLine(0.5f, 1.0f), Actions({"viewed"}),
          R"({ "name": "Picture", "components": [ { "type": "InfoObject", "fields": {
        "_elementType": "NotesOnPicture", "_notifyTextEng": "A note behind the picture",
        "_conditions": [ { "ConditionType": "Activated", "Elements": ["Piano"] } ],
        "_actions": [ { "Trigger": "Viewed", "Behaviour": "Log:RecordingAction[0]" } ] } } ] })"});
    for (int i = 0; i < 3; ++i) {
        Get<InfoObject>("Picture").Activate();
        EXPECT_EQ(Shown(), "A note behind the picture");
    }
    EXPECT_EQ(trace, (std::vector<std::string>(3, "viewed")));
    EXPECT_TRUE(Progress::IsFound(ElementType::NotesOnPicture));
    EXPECT_FALSE(Progress::IsFound(ElementType::Piano));
}

TEST_F(ActiveObjectTest, AnObjectLeftAtNoneRecordsNone) {
    Load({Tests::NoticeLine(0.5f, 1.0f),
          R"({ "name": "Thing", "components": [ { "type": "InfoObject" } ] })"});
    Get<InfoObject>("Thing").Activate();
    // None is stored like any other element, so objects that leave their element type unset share
    // this one mark.
    EXPECT_TRUE(Progress::IsFound(ElementType::None));
}

// The key of the demo room; its own action starts a routine on the key.
const char* Key = R"({ "name": "Key", "components": [
    { "type": "CollectableObject", "fields": {
        "_elementType": "Room1DrawerKey", "_notifyTextEng": "You found a small key",
        "_conditions": [ { "ConditionType": "Found", "Elements": ["FlowerPot"], "FailTextEng": "Out of reach" } ],
        "_actions": [ { "Trigger": "Viewed", "Behaviour": ".:RecordingAction" },
                      { "Trigger": "Collected", "Behaviour": ".:RecordingAction" } ] } },
    { "type": "RecordingAction", "fields": { "_name": "key", "_ticks": true } } ] })";

TEST_F(ActiveObjectTest, ACollectableWhoseConditionsFailStaysAndIsFound) {
    Load({Tests::NoticeLine(0.5f, 1.0f), Key});
    // The use happens inside a frame, where a wrongly collected key would be destroyed at the end.
    // The steps that follow give such a removal time to show.
    InNextFrame([&] { Get<CollectableObject>("Key").Activate(); });
    Steps(2, 0.1);
    ASSERT_NE(world.Find("Key"), nullptr);
    EXPECT_EQ(Shown(), "Out of reach");
    // A failed attempt to take the key still marks it as found, as a locked drawer is.
    EXPECT_TRUE(Progress::IsFound(ElementType::Room1DrawerKey));
    EXPECT_FALSE(Progress::IsCollected(ElementType::Room1DrawerKey));
}

TEST_F(ActiveObjectTest, ACollectedObjectGoesAtTheEndOfTheFrameAfterItsActionsStarted) {
    Load({Tests::NoticeLine(0.5f, 1.0f), Key});
    Progress::SetFound(ElementType::FlowerPot);
    // Taken before the use, because a Ref can still be asked whether its object exists after that
    // object has been destroyed.
    Engine::Ref<Engine::SceneObject> key = world.Find("Key")->GetRef();
    bool presentAfterUse = false;
    InNextFrame([&] {
        Get<CollectableObject>("Key").Activate();
        // Looked up straight after Activate, in the same frame: the key has to be there still, so
        // that its actions can start routines on it.
        presentAfterUse = key.IsValid() && world.Find("Key") != nullptr;
    });
    EXPECT_TRUE(presentAfterUse);
    // InNextFrame has finished the whole frame by now, including its end, where the key was
    // destroyed.
    EXPECT_FALSE(key.IsValid());
    EXPECT_EQ(world.Find("Key"), nullptr);
    EXPECT_EQ(Shown(), "You found a small key");
    EXPECT_TRUE(Progress::IsCollected(ElementType::Room1DrawerKey));
    // The action ran and its routine took its first step before the key went; the routine
    // ended with the key and never resumes.
    EXPECT_EQ(trace, (std::vector<std::string>{"key", "key tick 0"}));
    Steps(3, 0.1);
    EXPECT_EQ(trace.size(), 2u);
    // The streamed text is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(capture->entries.empty()) << capture->entries.front().text;
}

// The drawer's condition reads the progress store and not the level, so the key counts as
// collected even though the reloaded level holds a new one.
TEST_F(ActiveObjectTest, CollectedProgressSurvivesReloadingTheLevel) {
    Load({Tests::NoticeLine(0.5f, 1.0f), Key, Actions({"viewed", "activated", "disabled"}),
          Drawer()});
    Progress::SetFound(ElementType::FlowerPot);
    InNextFrame([&] { Get<CollectableObject>("Key").Activate(); });
    ASSERT_EQ(world.Find("Key"), nullptr);

    Load({Tests::NoticeLine(0.5f, 1.0f), Key, Actions({"viewed", "activated", "disabled"}),
          Drawer()});
    EXPECT_NE(world.Find("Key"), nullptr);  // the item is back in the reloaded level
    EXPECT_TRUE(Progress::IsCollected(ElementType::Room1DrawerKey));
    // Collecting the key ran its own actions. Clearing their names leaves just what the drawer
    // adds.
    trace.clear();
    Get<InteractiveObject>("Drawer").Activate();
    EXPECT_EQ(Shown(), "The drawer opens");
    EXPECT_EQ(trace, (std::vector<std::string>{"activated"}));
}

// Covers three ways for an active object to come into being: loaded with another layer authored,
// loaded inactive and switched on later, and added to an object by code. Layer 7 is set in each
// case, over the authored 0 as well.
TEST_F(ActiveObjectTest, ActiveObjectsStandOnTheInteractionLayer) {
    Load(
        {Tests::NoticeLine(0.5f, 1.0f),
         R"({ "name": "Note", "layer": 0, "components": [ { "type": "InfoObject" } ] })",
         R"({ "name": "Later", "active": false, "components": [ { "type": "CollectableObject" } ] })"});
    EXPECT_EQ(world.Find("Note")->Layer(), ActiveObject::InteractionLayer);
    EXPECT_EQ(ActiveObject::InteractionLayer, 7);
    Engine::SceneObject& later = *world.Find("Later");
    // The layer of the inactive object is checked only once it has been switched on.
    later.SetActive(true);
    EXPECT_EQ(later.Layer(), 7);

    Engine::SceneObject& made = world.CreateObject("Made");
    made.AddComponent<InteractiveObject>();
    EXPECT_EQ(made.Layer(), 7);
}

// A kind that returns an outcome outside ActivateResult.
class BrokenKind : public ActiveObject {
protected:
    Core::Model::ActivateResult OnActivate() override {
        return static_cast<Core::Model::ActivateResult>(7);
    }
};

TEST_F(ActiveObjectTest, AnUnknownOutcomeIsAnErrorNamingTheElementAndRecordsNothing) {
    Load({Tests::NoticeLine(0.5f, 1.0f)});
    auto& broken = world.CreateObject("Broken").AddComponent<BrokenKind>();
    // Caught by hand rather than with EXPECT_THROW, because the message is compared too. If
    // nothing is thrown, FAIL leaves the test at once and the store checks below are skipped.
    try {
        broken.Activate();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The element is named None because the component was added in code and given no element
        // type.
        EXPECT_EQ(std::string(e.what()), "unknown Activate result in None");
    }
    // Anything recorded in spite of the error would stand under None, this object's element.
    EXPECT_FALSE(Progress::IsFound(ElementType::None));
    EXPECT_FALSE(Progress::IsActivated(ElementType::None));
}

// Each case breaks one authored field: a misspelled element, an unknown condition type, a bad
// second entry in an element list, a behaviour that points at a TextLabel, and an unknown trigger.
// `expected` is the field name that the error has to contain.
TEST_F(ActiveObjectTest, BadAuthoredFieldsAreRefusedNamingTheFileObjectAndField) {
    struct Case {
        std::string object, expected;
    };
    const Case cases[] = {
        {R"({ "name": "Key", "components": [ { "type": "CollectableObject", "fields": { "_elementType": "Room1DrawerKye" } } ] })",
         "_elementType"},
        {R"({ "name": "Key", "components": [ { "type": "CollectableObject", "fields": {
             "_conditions": [ { "ConditionType": "Owned", "Elements": [] } ] } } ] })",
         "ConditionType"},
        {R"({ "name": "Key", "components": [ { "type": "CollectableObject", "fields": {
             "_conditions": [ { "ConditionType": "Found", "Elements": ["Piano", 99] } ] } } ] })",
         "Elements"},
        {R"({ "name": "Key", "components": [ { "type": "TextLabel" }, { "type": "CollectableObject", "fields": {
             "_actions": [ { "Trigger": "Collected", "Behaviour": ".:TextLabel" } ] } } ] })",
         "Behaviour"},
        {R"({ "name": "Key", "components": [ { "type": "CollectableObject", "fields": {
             "_actions": [ { "Trigger": "Taken", "Behaviour": null } ] } } ] })",
         "Trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The level's name comes back in the error as "Bad.json", and "Key" is the name of the
        // object in every case.
        levels.texts["Bad"] = Tests::LevelOf({c.object});
        std::string error = world.LoadLevelNow("Bad");
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Key"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
