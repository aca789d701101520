#pragma once
// Builds a scene from level text (the same loader and registry the game uses), with a progress
// store, a chosen language and a log capture, and steps it frame by frame.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Language.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/interaction/ActionBehaviour.h"
#include "game/interaction/Progress.h"
#include "game/story/Subtitles.h"
#include "tests/game/TextLevelFixture.h"

namespace Tests {

// An action that records its runs in a list the test owns; it can fail on purpose, run test code,
// or start a routine on its own component that ticks once per frame.
class RecordingAction : public Game::ActionBehaviour {
public:
    static inline std::vector<std::string>* trace = nullptr;
    std::function<void()> onRun;

    void Run() override {
        if (trace) trace->push_back(_name);
        if (onRun) onRun();
        if (_fails) throw std::runtime_error(_name + " failed");
        if (_ticks) StartRoutine(Tick());
    }

    template <class List>
    static void Describe(List& f) {
        f.Field("_name", &RecordingAction::_name)
            .Field("_fails", &RecordingAction::_fails)
            .Field("_ticks", &RecordingAction::_ticks);
    }

private:
    Engine::Routine Tick() {
        for (int i = 0;; ++i) {
            if (trace) trace->push_back(_name + " tick " + std::to_string(i));
            co_await Engine::NextFrame();
        }
    }

    std::string _name;
    bool _fails = false;
    bool _ticks = false;
};

// The notification line as levels place it: Overlay/Notice with its group and label.
inline std::string NoticeLine(float showTime, float duration) {
    return R"({ "name": "Overlay", "children": [ { "name": "Notice", "components": [
        { "type": "FadeGroup" }, { "type": "TextLabel" },
        { "type": "Subtitles", "fields": { "_subtitleText": ".:TextLabel", "_canvasGroup": ".:FadeGroup",
          "_showTime": )" +
           std::to_string(showTime) + R"(, "_duration": )" + std::to_string(duration) +
           "} } ] } ] }";
}

class LevelFixture : public TextLevelFixture {
protected:
    LevelFixture() {
        registry.Register<RecordingAction>("RecordingAction");
        RecordingAction::trace = &trace;
        Core::Language::Switch(false);
        AddFrameDriver();
    }
    ~LevelFixture() override { RecordingAction::trace = nullptr; }

    std::string NoticeText() { return Get<Engine::TextLabel>("Overlay/Notice").Text(); }
    float NoticeAlpha() { return Get<Engine::FadeGroup>("Overlay/Notice").Alpha(); }
    bool NoticeShowing() {
        return Get<Game::Story::Subtitles>("Overlay/Notice").CurrentText().has_value();
    }

    Core::Model::Progress progress;
    std::vector<std::string> trace;
};

}  // namespace Tests
