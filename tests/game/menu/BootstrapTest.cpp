// The bootstrap object, the level save, brightness and the external links, in levels built from
// text with a settings store of the test's own and analytics that stay on this machine.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/Client.h"
#include "core/EventListener.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Slider.h"
#include "game/analytics/AnalyticsConfig.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/interaction/Progress.h"
#include "game/menu/Exposition.h"
#include "game/menu/GameSettings.h"
#include "game/menu/Installer.h"
#include "game/menu/OpenExternal.h"
#include "game/menu/UIButton.h"
#include "tests/engine/settings/TempDir.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using namespace Game::Service::Analytics;
using Game::MainMenu::Exposition;
using Game::MainMenu::Installer;

// Events as the provider would see them: name and "Name" argument (or "").
struct Sent {
    // The defaulted equality compares both members, which is what lets EXPECT_EQ match whole lists
    // of events in order.
    std::string name, argument;
    bool operator==(const Sent&) const = default;
};

Game::Service::Analytics::AnalyticsConfig LocalAnalytics(const SettingsTest::TempDir& folder) {
    AnalyticsConfig config;
    config.storageFolder = folder.Path().string();  // no server: nothing leaves the machine
    return config;
}

// The member order matters: the settings path comes from the folder, the settings scope points at
// the store, and the recorder's callback writes into `sent`. Members are destroyed in reverse, so
// each one goes before what it uses.
class BootstrapTest : public Tests::LevelFixture {
protected:
    // Loads `objects` as the level `name`; its OnStart calls run in the first frame.
    void Enter(const std::string& name, const std::vector<std::string>& objects) {
        // Assigning by name replaces the earlier text, so a test can enter the same level name
        // again with other objects. The ASSERT below returns from Enter only; the calling test
        // carries on after a failed load.
        levels.texts[name] = Tests::LevelOf(objects);
        ASSERT_EQ(world.LoadLevelNow(name), "");
        world.Step(0.1);
    }
    // Counts live roots by adding each comparison as 0 or 1. An object already marked for
    // destruction is left out even if it is still in the root list.
    std::size_t RootsNamed(const std::string& name) {
        std::size_t count = 0;
        for (const auto& root : world.Roots())
            count += root->Name() == name && !root->IsDestroyRequested();
        return count;
    }
    // Filters everything recorded since the fixture was built. `sent` is never cleared, so counts
    // grow over a test's successive levels and presses.
    std::vector<Sent> Events(const std::string& name) {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.name == name) out.push_back(s);
        return out;
    }

    SettingsTest::TempDir folder;
    Engine::Settings settings{Engine::Settings::PathIn(folder.Path().string())};
    Game::GameSettings::Scope settingsScope{&settings};
    AnalyticsConfig::Scope analyticsScope{LocalAnalytics(folder)};
    std::vector<Sent> sent;
    // Built before the test body runs, so a subscriber count taken there already includes whatever
    // this listener adds.
    Core::Service::Reactive::EventListener<AnalyticsEvent> recorder{
        AnalyticsFront::OnEvent(), [this](const AnalyticsEvent& e) {
            // An event without a "Name" argument is recorded with an empty one. std::get throws if
            // the argument holds something other than a string.
            const AnalyticsValue* name = e.Arguments.Find("Name");
            sent.push_back({e.Name, name ? std::get<std::string>(*name) : ""});
        }};
};

const std::string Boot = R"({ "name": "Boot", "components": [ { "type": "Installer" } ] })";
const std::string Save = R"({ "name": "Save", "components": [ { "type": "SaveProgress" } ] })";

TEST_F(BootstrapTest, TheFirstInstallerMakesTheRunsServicesOnceAndLaterCopiesRemoveThemselves) {
    // The baseline is taken before an installer exists, so the one extra subscriber expected
    // further down comes from entering the first level.
    std::size_t subscribersBefore = AnalyticsFront::OnEvent().SubscriberCount();
    Enter("MainMenu", {Boot});
    Installer* first = Installer::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetSceneObject().IsKeptOnLevelLoad());
    auto services = first->SavedObjects();
    ASSERT_EQ(services.size(), 2u) << "the progress store and the analytics provider";
    EXPECT_TRUE(::Analytics::Client::Instance("adventure").Initialized());
    EXPECT_EQ(AnalyticsFront::OnEvent().SubscriberCount(), subscribersBefore + 1);
    // A mark left in the progress store now, so that the loop can tell a surviving store from one
    // made afresh.
    Core::Model::Progress::SetFound(Core::Model::ElementType::Piano);

    // Covers a load of another level, the way back to the first, and a reload of the level that is
    // already active.
    for (const char* level : {"StartRoom", "MainMenu", "MainMenu"}) {
        SCOPED_TRACE(level);
        Enter(level, {Boot});  // the copy wakes, is marked, and is gone by the frame's end
        EXPECT_EQ(RootsNamed("Boot"), 1u);
        EXPECT_EQ(Installer::Instance(), first);
        EXPECT_EQ(first->SavedObjects(), services);
        EXPECT_TRUE(Core::Model::Progress::IsFound(Core::Model::ElementType::Piano))
            << "progress outlives the load";
        EXPECT_EQ(AnalyticsFront::OnEvent().SubscriberCount(), subscribersBefore + 1)
            << "one provider";
    }
    // Asked after the loop, so that all four loads have had their chance to log the warning.
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Warning, "second Initialize"))
        << "the client was set up once";
}

TEST_F(BootstrapTest, SaveProgressStoresTheLevelBeforeItsFirstFrameAndReportsIt) {
    // Loaded by hand because Enter also steps a frame, and the next check needs the moment between
    // the load and that frame.
    levels.texts["StartRoom"] = Tests::LevelOf({Boot, Save});
    ASSERT_EQ(world.LoadLevelNow("StartRoom"), "");
    EXPECT_FALSE(settings.HasKey("SaveProgress")) << "nothing before the level's first frame";
    world.Step(0.1);
    EXPECT_EQ(settings.GetString("SaveProgress"), "StartRoom");
    EXPECT_EQ(Events("LoadScene"), (std::vector<Sent>{{"LoadScene", "StartRoom"}}));

    // This level and the next hold no installer of their own. The one from the first level is kept
    // across loads, so its provider still logs their events and the queue ends up with three.
    Enter("prison", {Save});
    EXPECT_EQ(settings.GetString("SaveProgress"), "prison");
    Enter("StartRoom", {Save});
    EXPECT_EQ(settings.GetString("SaveProgress"), "StartRoom")
        << "an earlier level overwrites a later one";
    EXPECT_EQ(Events("LoadScene"), (std::vector<Sent>{{"LoadScene", "StartRoom"},
                                                      {"LoadScene", "prison"},
                                                      {"LoadScene", "StartRoom"}}));
    // Durable: a new store over the same file reads it.
    EXPECT_EQ(Engine::Settings(settings.Path()).GetString("SaveProgress"), "StartRoom");
    // And the provider logged them with the client.
    int queued = 0;
    // The queue may hold records of other types. A record without "event_type" reads as an empty
    // string and adds 0.
    for (const auto& record : ::Analytics::Client::Instance("adventure").PendingRecords())
        queued += record.value("event_type", "") == "LoadScene";
    EXPECT_EQ(queued, 3);
}

// The slider's range of 0 to 3 is wider than the accepted 0.7 to 2, so values on both sides can
// reach the clamp. Its starting 0.1 equals no expected result, so a slider that was never set
// fails the check.
const std::string Brightness = R"({ "name": "Brightness", "components": [
    { "type": "Slider", "fields": { "_minValue": 0, "_maxValue": 3, "_value": 0.1 } },
    { "type": "Exposition", "fields": { "_slider": ".:Slider" } } ] })";

TEST_F(BootstrapTest, StoredBrightnessIsClampedPublishedWrittenBackAndShownOnTheSlider) {
    static const int id = Engine::ShaderProperty::Id("_brightness");
    // An empty `stored` means that the key is absent, as on a first launch.
    struct Case {
        const char* what;
        std::optional<float> stored;
        float expected;
    } cases[] = {
        {"first launch", std::nullopt, 1.0f}, {"in range", 1.5f, 1.5f}, {"too dark", 0.5f, 0.7f},
        {"too bright", 3.0f, 2.0f},           {"lowest", 0.7f, 0.7f},   {"highest", 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its result to the shader global and back to the store. Both are cleared
        // so that a value left by the case before cannot pass for this one's, and so that the
        // first-launch case finds no key.
        Engine::Shader::ClearGlobals();
        settings.DeleteKey("_brightness");
        if (c.stored) settings.SetFloat("_brightness", *c.stored);
        Enter("MainMenu", {Brightness});
        // The fallback of -1 lies outside the accepted range, so a value that was never published
        // or stored fails instead of matching by chance.
        EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat(id, -1.0f), c.expected);
        EXPECT_FLOAT_EQ(settings.GetFloat("_brightness", -1.0f), c.expected);
        EXPECT_FLOAT_EQ(Get<Engine::Slider>("Brightness").Value(), c.expected);
    }
    // The last case left 2.0 in the shader global, so reading 1.0 afterwards shows that the
    // default was really published.
    settings.SetString("_brightness", "bright");  // another kind of value reads as the default
    Enter("MainMenu", {Brightness});
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat(id, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(settings.GetFloat("_brightness", -1.0f), 1.0f);
}

TEST_F(BootstrapTest, MovingTheSliderPublishesAndStoresTheClampedValue) {
    static const int id = Engine::ShaderProperty::Id("_brightness");
    Enter("MainMenu", {Brightness});
    auto& slider = Get<Engine::Slider>("Brightness");
    // Each expected value differs from the one before it: 1.0 on entry, then 1.8, 0.7, 2.0 and
    // 1.0. A move that was ignored would therefore show up.
    struct Case {
        float moved, expected;
    } cases[] = {{1.8f, 1.8f}, {0.5f, 0.7f}, {2.9f, 2.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        slider.SetValue(c.moved);
        EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat(id, -1.0f), c.expected);
        EXPECT_FLOAT_EQ(settings.GetFloat("_brightness", -1.0f), c.expected);
    }
    // Called directly, without the slider. NaN fails every ordered comparison, so limits checked
    // by comparison alone would not catch it.
    Exposition::SetExposition(std::nanf(""));
    EXPECT_FLOAT_EQ(settings.GetFloat("_brightness", -1.0f), 1.0f)
        << "not a number counts as the default";
}

// A URL handler that appends each address it is given to a file.
class RecordingHandler {
public:
    explicit RecordingHandler(const std::filesystem::path& dir)
        : _script(dir / "open-url"), _out(dir / "opened") {
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is made executable and run. The script appends its
        // first argument as one line.
        std::ofstream(_script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << _out.string()
                               << "\"\n";
        ::chmod(_script.c_str(), 0755);
        Engine::UrlOpener::SetProgram(_script.string());
    }
    // The opener's program is set through a static call and outlasts this object. Without putting
    // it back, later tests in the process would still point at a script in a removed folder.
    ~RecordingHandler() { Engine::UrlOpener::SetProgram("xdg-open"); }
    std::vector<std::string> Opened() {
        // The script runs as a process of its own, so reading the file without waiting could miss
        // its line. If nothing was opened the file does not exist, the stream fails to open and
        // the list comes back empty. The file is never truncated, so the list covers the handler's
        // whole life, oldest first.
        Engine::UrlOpener::WaitForStarted();
        std::vector<std::string> lines;
        std::ifstream in(_out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path _script, _out;
};

// The addresses are pasted into the JSON without escaping, so they must not contain quotes or
// backslashes. The buttons are found by relative path and have to stay siblings of "Links".
std::string Links(const std::string& review, const std::string& preRegistration) {
    return R"({ "name": "Review", "components": [ { "type": "ScreenElement" }, { "type": "UIButton" } ] },
              { "name": "PreReg", "components": [ { "type": "ScreenElement" }, { "type": "UIButton" } ] },
              { "name": "Links", "components": [ { "type": "OpenExternal", "fields": {
                  "_reviewUrl": ")" +
           review + R"(", "_preRegistrationUrl": ")" + preRegistration + R"(",
                  "_reviewButton": "../Review", "_preRegistrationButton": "../PreReg" } } ] })";
}

TEST_F(BootstrapTest, TheReviewLinkAppearsFromTheSecondMenuOnAndEachLinkReportsThenOpens) {
    RecordingHandler handler(folder.Path());
    const std::string review = "https://example.com/review",
                      preReg = "https://example.com/prereg?from=menu";

    // The store starts without "_firstRun". This visit hides the review button and writes 1, and
    // that stored 1 is what makes the second visit show it.
    Enter("MainMenu", {Links(review, preReg)});
    EXPECT_FALSE(world.Find("Review")->ActiveSelf()) << "first launch: no review button";
    EXPECT_EQ(settings.GetInt("_firstRun", -1), 1);
    Get<UIButton>("PreReg").Press();
    EXPECT_EQ(Events("OpenPreReg").size(), 1u);
    EXPECT_EQ(handler.Opened(), (std::vector<std::string>{preReg}));

    Enter("MainMenu", {Links(review, preReg)});
    EXPECT_TRUE(world.Find("Review")->ActiveSelf());
    Get<UIButton>("Review").Press();
    EXPECT_EQ(Events("OpenReview").size(), 1u);
    // The list still holds the address from the first menu, so the review link must be the second
    // entry.
    EXPECT_EQ(handler.Opened(), (std::vector<std::string>{preReg, review}));
    EXPECT_EQ(settings.GetInt("_firstRun", -1), 1);
}

TEST_F(BootstrapTest, LinksThatAreNotHttpOrHttpsAreReportedAndNeverOpened) {
    RecordingHandler handler(folder.Path());
    // Starts in the state of a second menu, where the review button is active, so that both links
    // can be pressed.
    settings.SetInt("_firstRun", 1);
    Enter("MainMenu", {Links("file:///etc/passwd", "javascript:alert(1)")});
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error,
                                  "Links:OpenExternal: field \"_reviewUrl\" is not an http"));
    EXPECT_TRUE(
        capture->Contains(Engine::LogLevel::Error, "field \"_preRegistrationUrl\" is not an http"));
    // The bad fields are reported on entering the level, yet the buttons still respond: a press
    // sends its event, and the address is then refused when it is to be opened.
    Get<UIButton>("Review").Press();
    Get<UIButton>("PreReg").Press();
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning, "open URL refused"));
    EXPECT_TRUE(handler.Opened().empty());
    EXPECT_EQ(Events("OpenReview").size(), 1u) << "the click is still reported";
}

TEST_F(BootstrapTest, WithoutASettingsStoreTheComponentSaysWhatIsMissing) {
    // Replaces the fixture's store for this test only. As a local it is destroyed before the
    // fixture's own scope, so the two unwind in the right order.
    Game::GameSettings::Scope none{nullptr};
    Enter("StartRoom", {Save});
    // The failure is expected as a log entry at exception level, with the object and component
    // named in front; it does not escape from the frame step.
    EXPECT_TRUE(
        capture->Contains(Engine::LogLevel::Exception, "Save:SaveProgress: no settings store"));
}

}  // namespace
