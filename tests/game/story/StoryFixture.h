#pragma once
// A level with the narrator as the game places it: Overlay/Story (the story subtitle line) and a
// Narrator object with its sound source and StoryTeller, whose configuration is a real asset file
// under the temporary assets folder. Sounds started, log lines and analytics events sent are
// recorded.

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "core/EventListener.h"
#include "core/Language.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/GameComponents.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/story/StorySubtitles.h"
#include "game/story/StoryTeller.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/game/actions/ActionFixture.h"

namespace StoryTest {

using Game::Service::Analytics::AnalyticsEvent;
using Game::Service::Analytics::AnalyticsFront;
using Game::Story::StoryTeller;
using ReplyId = StoryConfig::ReplyId;

// Clips: RoomStart 2 s (3 s in Russian), RoomFlowers 1 s and no Russian clip, RoomPiano 1 s with
// no texts, RoomDeath none at all.
inline const char* const Config = R"({
    "RoomStart": "sounds/start.wav",
    "RoomStartRu": "sounds/start_ru.wav",
    "RoomStartTextRu": "Где я? Здесь темно.",
    "RoomStartTextEng": "Where am I? It is dark here.",
    "RoomFlowers": "sounds/flowers.wav",
    "RoomFlowersTextRu": "Цветы давно завяли.",
    "RoomFlowersTextEng": "The flowers have long withered.",
    "RoomPiano": "sounds/piano.wav",
    "RoomDeath": null,
    "RoomDeathTextEng": "Not again."
})";

inline std::string StoryLine(float showTime) {
    return R"({ "name": "Overlay", "children": [ { "name": "Story", "components": [
        { "type": "FadeGroup" }, { "type": "TextLabel" },
        { "type": "StorySubtitles", "fields": { "_subtitleText": ".:TextLabel", "_canvasGroup": ".:FadeGroup",
          "_showTime": )" +
           std::to_string(showTime) + "} } ] } ] }";
}

inline std::string Narrator(const std::string& name = "Narrator",
                            const std::string& config = "story/Test.json") {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "AudioSource" },
        { "type": "StoryTeller", "fields": { "_storyConfig": ")" +
           config + R"(", "_audioSource": ".:AudioSource" } } ] })";
}

class StoryFixture : public ActionTest::ActionFixture {
protected:
    StoryFixture() {
        Game::RegisterAssetKinds(assets);
        WriteClip("start", 2.0);
        WriteClip("start_ru", 3.0);
        WriteClip("flowers", 1.0);
        WriteClip("piano", 1.0);
        WriteConfig("Test", Config);
        Core::Language::Switch(false);
    }

    void WriteConfig(const std::string& name, const std::string& text) {
        std::filesystem::path file = dir.Path() / "assets" / "story" / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // The subtitle line and the narrator, then `more`.
    void LoadStory(std::vector<std::string> more = {}) {
        more.insert(more.begin(), {StoryLine(0.5f), Narrator()});
        Load(more);
    }

    int WarningCount() {
        int count = 0;
        for (auto& e : capture->entries) count += e.level == Engine::LogLevel::Warning;
        return count;
    }

    StoryTeller& Teller(const std::string& name = "Narrator") { return Get<StoryTeller>(name); }
    Engine::AudioSource& Voice(const std::string& name = "Narrator") {
        return Get<Engine::AudioSource>(name);
    }
    // The text the story line shows now, or "-" when it is idle.
    std::string Subtitle() {
        const auto& text = Get<Game::Story::StorySubtitles>("Overlay/Story").CurrentText();
        return text ? *text : "-";
    }
    void Play(ReplyId reply) {
        InNextFrame([this, reply] {
            Engine::RunGuarded(&Teller(), [&] { StoryTeller::Instance().Play(reply); });
        });
    }

    // "PlayStory Name=RoomStart", with " now" when sent immediately.
    std::vector<std::string> events;
    Core::Service::Reactive::EventListener<AnalyticsEvent> recorder{
        AnalyticsFront::OnEvent(), [this](const AnalyticsEvent& e) {
            std::string line = e.Name;
            for (const auto& [name, value] : e.Arguments) {
                line += " " + name + "=";
                if (const auto* text = std::get_if<std::string>(&value))
                    line += *text;
                else
                    line += "?";
            }
            events.push_back(line + (e.Immediately ? " now" : ""));
        }};
};

}  // namespace StoryTest
