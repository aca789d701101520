#pragma once
// Plays a walkthrough through the player's own controls. Each frame, before the world steps,
// the bot decides where its three fingers are and reports them as platform touch events, the
// same events a phone's screen gives: one thumb holds the on-screen stick to walk, one drags on
// the touch pad to turn the camera, and a third taps the use button or a menu button. It reads
// the scene (where the player and camera are, what the selector shows, what the progress store
// and the narrator hold) to decide, and never sets game state itself.
//
// Walking follows straight lines between authored points (no path finding); turning is a
// closed loop on the orbiting camera's angles, through the pad's drag. A step that is not done
// within its timeout fails the run with a message naming the step and what it waited for.

#include <chrono>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Walkthrough.h"

namespace Engine {
class InputSystem;
class PlatformListener;
class SceneObject;
class TextLabel;
class World;
}  // namespace Engine

namespace App {

class WalkthroughBot {
public:
    // `platform` receives the touches (the app's platform glue); `input` gives the screen size
    // and density the touches are measured in.
    WalkthroughBot(Walkthrough plan, Engine::World& world, Engine::PlatformListener& platform,
                   Engine::InputSystem& input);
    ~WalkthroughBot();
    WalkthroughBot(const WalkthroughBot&) = delete;
    WalkthroughBot& operator=(const WalkthroughBot&) = delete;

    // Before the frame of `dt` seconds: this frame's touches for the current step.
    void BeforeFrame(double dt);
    // After the frame: checks whether the current step is done, or has run out of time.
    void AfterFrame();

    bool Finished() const { return _step >= _plan.steps.size(); }
    bool Failed() const { return !_failure.empty(); }
    // "walkthrough FILE: step N (...) timed out after T s waiting for ...".
    const std::string& Failure() const { return _failure; }
    std::size_t StepIndex() const { return _step; }
    std::size_t StepCount() const { return _plan.steps.size(); }
    // Logs each level's wall time per frame so far (median, worst, frames, and the frame that
    // loaded it), measured from the end of one frame to the end of the next.
    void ReportFrameTimes() const;

private:
    struct Finger {
        long long id = 0;
        bool down = false;
        bool beganThisFrame = false;
        glm::vec2 start{0.0f};
        glm::vec2 position{0.0f};
        int stillFrames = 0;
    };
    class LogWatch;

    void Touch(Finger& finger, int phase, glm::vec2 position);
    void Release(Finger& finger);
    void ReleaseAll();
    // Holds the stick deflected by `axis` (x right, y forward; zero lets go).
    void Stick(glm::vec2 axis);
    // Drags on the pad toward the camera angles; returns the larger error left, in degrees.
    float TurnToward(float yaw, float pitch);
    // Turns toward `point`; returns the angular error in degrees.
    float AimAt(glm::vec3 point);
    bool TapElement(Engine::SceneObject& element);
    // Logs every text that comes into view on a screen label ("walkthrough: shown ..."), so a
    // run's trace says what the player read.
    void NoteShownTexts();
    void TimeFrame();

    // What the current step waits for, and the state now, for the timeout message.
    std::string Awaited(const WalkthroughStep& s) const;
    bool Done(const WalkthroughStep& s);
    void NextStep();

    glm::vec3 PlayerPosition() const;
    glm::vec3 AimPoint(const WalkthroughStep& s, bool& found) const;
    std::string SelectedPath() const;
    Engine::SceneObject* Find(const std::string& path) const;

    Walkthrough _plan;
    Engine::World& _world;
    Engine::PlatformListener& _platform;
    Engine::InputSystem& _input;
    std::shared_ptr<LogWatch> _log;

    std::size_t _step = 0;
    double _stepTime = 0.0;
    std::size_t _waypoint = 0;
    int _settled = 0;
    int _tapPhase = 0;  // Use/Tap: 0 aiming, 1 finger down, 2 lifted
    std::size_t _logMark = 0;
    std::vector<std::string> _levelsRequested;
    std::size_t _levelMark = 0;
    std::size_t _stepLogStart = 0;
    std::size_t _stepLevelStart = 0;
    std::string _failure;

    std::map<const Engine::TextLabel*, std::string> _shown;
    std::string _shownLevel;
    struct LevelFrames {
        std::string level;
        double loadMs = -1.0;  // the frame that built the level (-1: built before the bot)
        std::vector<double> frameMs;
    };
    std::vector<LevelFrames> _frameTimes;
    std::optional<std::chrono::steady_clock::time_point> _lastFrameEnd;

    Finger _stickFinger{101};
    Finger _padFinger{102};
    Finger _tapFinger{103};
};

}  // namespace App
