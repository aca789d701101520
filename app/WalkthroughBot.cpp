/*
 * Plays a scripted plan against the running game by sending synthetic finger touches and then
 * watching the scene for their effect. BeforeFrame turns the current step into touches, the world
 * runs its frame, and AfterFrame asks Done whether the goal is met, moving on through NextStep or
 * failing with the text from Awaited. The caller has to keep that order, because step time
 * advances in BeforeFrame and is compared with the limits in AfterFrame. Both halves share _step,
 * _waypoint and _tapPhase, while the log lines and requested levels pile up in lists that waits
 * read from a mark onward.
 */
#include "app/WalkthroughBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PlatformListener.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/character/OrbitingCamera.h"
#include "game/character/SimpleCharacterController.h"
#include "game/interaction/ActiveObjectSelector.h"
#include "game/interaction/Progress.h"
#include "game/menu/GameSettings.h"
#include "game/menu/SaveProgress.h"
#include "game/story/StoryTeller.h"

namespace App {

using Kind = WalkthroughStep::Kind;

// Every log entry's text since the bot started, for "waitLog".
class WalkthroughBot::LogWatch : public Engine::LogSink {
public:
    // Entries are appended and not removed, so the bot can keep plain indexes into the list as
    // marks.
    void Write(const Engine::LogEntry& entry) override { lines.push_back(entry.text); }
    std::vector<std::string> lines;
};

namespace {

constexpr float Pi = 3.14159265f;
float Degrees(float radians) { return radians * 180.0f / Pi; }
// Brings an angle into -180 up to but not including 180, so the difference of two headings is the
// short way round. For 350 - 10 = 340: 340 + 180 = 520, the remainder is 160, and 160 - 180 gives
// -20.
float Wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    // fmod keeps the sign of its input, so a sum below zero needs one more turn: -340 becomes
    // -160, then 200, and ends as 20.
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}
std::string Vec(glm::vec2 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", v.x, v.y);
    return text;
}
std::string Vec(glm::vec3 v) {
    char text[80];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

// The touch events' phases, as ints so the header needs no platform types.
constexpr int Began = 0, Moved = 1, Ended = 2;

// Within this many degrees the view counts as on target.
constexpr float LookTolerance = 2.0f;
// In degrees, for Use steps. It can be looser than LookTolerance because there the selector must
// also show the object before the tap goes out.
constexpr float UseTolerance = 8.0f;
// The smallest stick deflection that still walks briskly near a point.
constexpr float SlowestStick = 0.35f;

}  // namespace

// The world, platform and input are held by reference, so they must stay alive while the bot is in
// use.
WalkthroughBot::WalkthroughBot(Walkthrough plan, Engine::World& world,
                               Engine::PlatformListener& platform, Engine::InputSystem& input)
    : _plan(std::move(plan)),
      _world(world),
      _platform(platform),
      _input(input),
      _log(std::make_shared<LogWatch>()) {
    Engine::Log::AddSink(_log);
    // The hook captures this, so it may not outlive the bot. Names are kept in order of request
    // and not removed, which lets _levelMark and _stepLevelStart be indexes into the list.
    _world.levelRequested.push_back(
        [this](const std::string& level) { _levelsRequested.push_back(level); });
}

WalkthroughBot::~WalkthroughBot() {
    Engine::Log::RemoveSink(_log);
    // The world outlives the bot only in tests; its hook must not call a freed bot.
    _world.levelRequested.clear();
}

Engine::SceneObject* WalkthroughBot::Find(const std::string& path) const {
    return _world.Find(path);
}

// The one place where touches leave the bot: it updates the finger's record and reports the same
// values to the platform, so the two stay in step.
void WalkthroughBot::Touch(Finger& finger, int phase, glm::vec2 position) {
    Engine::TouchEvent event;
    event.finger = finger.id;
    event.phase = static_cast<Engine::TouchPhase>(phase);
    // Must be computed before finger.position is overwritten below, or a drag would report no
    // movement.
    event.delta = position - finger.position;
    event.position = position;
    finger.position = position;
    // A landing fixes the start point, from which Stick later measures its deflection, and
    // restarts the count of still frames.
    if (phase == Began) {
        finger.down = true;
        finger.beganThisFrame = true;
        finger.start = position;
        finger.stillFrames = 0;
    }
    if (phase == Ended) finger.down = false;
    _platform.OnTouch(event);
}

// Does nothing for a finger that is already up, so callers can repeat it each frame without
// sending a second Ended. The finger lifts where it last was.
void WalkthroughBot::Release(Finger& finger) {
    if (finger.down) Touch(finger, Ended, finger.position);
}

void WalkthroughBot::ReleaseAll() {
    Release(_stickFinger);
    Release(_padFinger);
    Release(_tapFinger);
}

void WalkthroughBot::Stick(glm::vec2 axis) {
    glm::vec2 screen = _input.ScreenSize();
    // A deflection this small counts as letting go, so the thumb leaves the screen instead of
    // resting at the centre.
    if (glm::length(axis) < 1e-3f) {
        Release(_stickFinger);
        return;
    }
    if (!_stickFinger.down) {
        // The stick's centre is wherever the thumb lands in the left half.
        Touch(_stickFinger, Began, {screen.x * 0.2f, screen.y * 0.3f});
        // The first call just lands the thumb; the deflection follows with the next frame's call.
        return;
    }
    // The joystick's default reach: half an inch of screen for a full deflection.
    float reach = 0.5f * _input.DotsPerInch();
    // Measured from the landing point and not from the last position, so repeating an axis holds
    // the stick instead of pushing it further. At 320 dots per inch the reach is 160 pixels, and
    // an axis of (0, 0.5) puts the thumb 80 pixels above its start.
    Touch(_stickFinger, Moved, _stickFinger.start + axis * reach);
}

// One round of a feedback loop: reads the camera's angles, drags by part of the error and returns
// the error as it was before that drag. The effect shows in a later frame's reading, so callers
// repeat the call each frame.
float WalkthroughBot::TurnToward(float yaw, float pitch) {
    auto* orbit = _world.FindComponent<Game::Character::OrbitingCamera>();
    // Without a camera the answer is the largest possible yaw error, which no tolerance accepts.
    if (!orbit) return 180.0f;
    float yawError = Wrap180(yaw - orbit->yRot);
    // The wanted pitch is limited to what the camera can reach; otherwise a target too high or too
    // low would leave an error that never closes. Done applies the same limits.
    float pitchError =
        std::clamp(pitch, orbit->minXRotation, Game::Character::OrbitingCamera::MaxXRotation) -
        orbit->xRot;
    float error = std::max(std::abs(yawError), std::abs(pitchError));
    glm::vec2 screen = _input.ScreenSize();
    float dpi = _input.DotsPerInch();
    // The drag goes on until the error is well inside LookTolerance, so a Look or Turn step does
    // not stop at the edge of its own test. A disabled camera gets no drag either.
    if (error < 0.25f || !orbit->Enabled()) {
        // Held still for three frames the pad reads zero; only then may the thumb lift
        // without the pad's fade-out turning the camera further.
        if (_padFinger.down && ++_padFinger.stillFrames > 3) Release(_padFinger);
        return error;
    }
    glm::vec2 padCentre(screen.x * 0.72f, screen.y * 0.55f);
    if (!_padFinger.down) {
        Touch(_padFinger, Began, padCentre);
        return error;
    }
    // Half the error per frame: the camera smooths the pad's reading, a full step overshoots.
    float sensitivity = std::max(orbit->Sensitivity(), 1.0f);
    // Converts an angle to a drag in inches, capped per frame. With a sensitivity of 40, an error
    // of 10 degrees gives 10 * 0.5 / 40 = 0.125; an error of 30 would give 0.375 and is cut to
    // 0.19. The floor of 1 on the sensitivity keeps the division from blowing up.
    auto inches = [&](float degrees) {
        return std::clamp(degrees * 0.5f / sensitivity, -0.19f, 0.19f);
    };
    // Pitch grows as the view tilts down, while touch positions count y upward from the bottom,
    // hence the minus sign.
    glm::vec2 drag(inches(yawError) * dpi, -inches(pitchError) * dpi);
    glm::vec2 next = _padFinger.position + drag;
    // Keeps the thumb out of the left half, which belongs to the stick. On a screen 1000 pixels
    // wide it lands at 720 and may move between 520 and 996.
    if (next.x < screen.x * 0.52f || next.x > screen.x - 4.0f || next.y < 4.0f ||
        next.y > screen.y - 4.0f) {
        // Off the edge: lift and put the thumb down again in the middle of the pad.
        Release(_padFinger);
        // The thumb is up now, so the next call that still finds an error lands it afresh, and
        // dragging resumes one call after that.
        return error;
    }
    // A drag restarts the stillness count, so the thumb lifts after an unbroken rest and not after
    // three scattered frames.
    _padFinger.stillFrames = 0;
    Touch(_padFinger, Moved, next);
    return error;
}

// Works from the camera's position, not the player's, since the view turns about the eye. Yaw is
// measured from +z toward +x and pitch is positive downward: a point 1 m ahead and 1 m below gives
// a pitch of 45.
float WalkthroughBot::AimAt(glm::vec3 point) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) return 180.0f;
    glm::vec3 eye = camera->GetSceneObject().GetTransform().Position();
    glm::vec3 d = point - eye;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // A point at the eye itself has no direction, so it counts as already faced.
    if (flat < 1e-4f && std::abs(d.y) < 1e-4f) return 0.0f;
    float yaw = Degrees(std::atan2(d.x, d.z));
    float pitch = Degrees(std::atan2(-d.y, flat));
    return TurnToward(yaw, pitch);
}

glm::vec3 WalkthroughBot::PlayerPosition() const {
    auto* walker = _world.FindComponent<Game::Character::SimpleCharacterController>();
    return walker ? walker->GetSceneObject().GetTransform().Position() : glm::vec3(0.0f);
}

// Tries the authored point first, then the collider's middle, the renderer's bounds and last the
// object's origin. It is worked out anew on each call, so a moving object is followed. The offset
// is added after the change to world space, so it runs along the world's axes, and an authored
// point takes no offset.
glm::vec3 WalkthroughBot::AimPoint(const WalkthroughStep& s, bool& found) const {
    found = true;
    if (s.hasPoint) return s.point;
    Engine::SceneObject* target = Find(s.path);
    if (!target) {
        found = false;
        return glm::vec3(0.0f);
    }
    const Engine::Transform& t = target->GetTransform();
    // The collider is what the selector's ray must hit; aim at its middle.
    if (auto* collider = target->GetComponent<Engine::Collider>())
        return t.TransformPoint(collider->Center()) + s.aimOffset;
    if (auto* renderer = target->GetComponent<Engine::Renderer>()) {
        return renderer->WorldBounds().center + s.aimOffset;
    }
    return t.Position() + s.aimOffset;
}

// An empty string stands both for a missing selector and for nothing selected.
std::string WalkthroughBot::SelectedPath() const {
    auto* selector = _world.FindComponent<Game::ActiveObjectSelector>();
    if (!selector) return "";
    ActiveObject* selected = selector->SelectedObject();
    return selected ? selected->GetSceneObject().Path() : "";
}

// Returns true once the finger has gone down on the element, and leaves it down: the caller lifts
// it in a later frame. On false no touch was sent, so the caller may simply try again.
bool WalkthroughBot::TapElement(Engine::SceneObject& element) {
    auto* screenElement = element.GetComponent<Engine::ScreenElement>();
    if (!screenElement || !element.ActiveInHierarchy() || !screenElement->Enabled()) return false;
    glm::vec2 centre = screenElement->ScreenPosition() + screenElement->Size() * 0.5f;
    // The element must be what a finger there would press (nothing above it, not faded out).
    Engine::ScreenElement* hit = Engine::UiPointerSystem::HitTest(_world, centre);
    if (!hit) return false;
    // Climbs from whatever was hit to the element, so a hit on one of its children counts. Running
    // out of parents means something outside the element would take the press.
    for (const Engine::SceneObject* o = &hit->GetSceneObject(); o != &element; o = o->Parent())
        if (!o) return false;
    if (!Engine::UiPointerSystem::IsInteractable(element)) return false;
    glm::vec2 topLeft = Engine::UiCanvas::ToTopLeftPixels(centre);
    // Touch positions count y from the bottom: on a canvas 1080 pixels high, 200 from the top
    // becomes 880.
    glm::vec2 pixels(topLeft.x, Engine::UiCanvas::ScreenPixels().y - topLeft.y);
    Touch(_tapFinger, Began, pixels);
    return true;
}

void WalkthroughBot::BeforeFrame(double dt) {
    _stickFinger.beganThisFrame = _padFinger.beganThisFrame = _tapFinger.beganThisFrame = false;
    // Once the run is over the fingers are lifted, so no stick or button stays held while the game
    // goes on.
    if (Finished() || Failed()) {
        ReleaseAll();
        return;
    }
    // Added before the step acts, so the checks in AfterFrame already include this frame.
    _stepTime += dt;
    const WalkthroughStep& s = _plan.steps[_step];
    switch (s.kind) {
        case Kind::Walk: {
            glm::vec3 p = PlayerPosition();
            glm::vec2 here(p.x, p.z);
            glm::vec2 target;
            if (!s.path.empty()) {
                Engine::SceneObject* o = Find(s.path);
                if (!o) break;
                glm::vec3 q = o->GetTransform().Position();
                target = {q.x, q.z};
            } else {
                target = s.points[std::min(_waypoint, s.points.size() - 1)];
            }
            glm::vec2 d = target - here;
            float distance = glm::length(d);
            // Avoids dividing by a distance near zero when the player stands on the target.
            if (distance < 1e-3f) {
                Stick({0, 0});
                break;
            }
            glm::vec2 dir = d / distance;
            // Face the way: the stick then pushes mostly forward, as a player walks.
            TurnToward(Degrees(std::atan2(dir.x, dir.y)), 10.0f);
            Engine::Camera* camera = Engine::Camera::Main();
            if (!camera) break;
            glm::vec3 f = camera->GetSceneObject().GetTransform().Forward();
            glm::vec2 forward(f.x, f.z);
            // A camera looking straight up or down has no flat direction to normalize.
            if (glm::length(forward) < 1e-4f) break;
            forward = glm::normalize(forward);
            glm::vec2 right(forward.y, -forward.x);
            bool last = s.path.empty() ? _waypoint + 1 >= s.points.size() : true;
            // The walk slows over the last 0.8 m so the player does not run past the goal: 0.4 m
            // away gives half speed, and 0.1 m would give 0.125 but is raised to SlowestStick.
            // Points on the way are passed at full speed.
            float speed = last ? std::clamp(distance / 0.8f, SlowestStick, 1.0f) : 1.0f;
            // The stick works relative to the camera, so the world direction is split along its
            // right and forward. Facing +z with the target toward +x, this gives (1, 0), a push
            // fully to the right, so the player heads the right way even before the view has
            // turned.
            Stick(glm::vec2(glm::dot(dir, right), glm::dot(dir, forward)) * speed);
            break;
        }
        case Kind::Look: {
            Stick({0, 0});
            bool found;
            glm::vec3 point = AimPoint(s, found);
            if (found) AimAt(point);
            break;
        }
        case Kind::Turn:
            Stick({0, 0});
            // A Turn step keeps its yaw in point.x and its pitch in point.y.
            TurnToward(s.point.x, s.point.y);
            break;
        case Kind::Use: {
            Stick({0, 0});
            // The tap spans two frames: the press goes out in one and the lift in the next, so the
            // game runs a frame with the finger down. Phase 2 then lets Done end the step.
            if (_tapPhase == 1) {
                Release(_tapFinger);
                _tapPhase = 2;
                break;
            }
            if (_tapPhase == 2) break;
            bool found;
            glm::vec3 point = AimPoint(s, found);
            if (!found) break;
            float error = AimAt(point);
            // The slash in the prefix test matters: for Room/Door, a selected Room/Door/Handle is
            // accepted but Room/Doorbell is not.
            std::string selected = SelectedPath();
            // The object itself or a part of it; an enclosing object is not the one meant.
            bool onTarget =
                !selected.empty() && (selected == s.path || selected.rfind(s.path + "/", 0) == 0);
            if (onTarget && error < UseTolerance) {
                Engine::SceneObject* use = Find("Overlay/Use");
                // If the button is missing, covered or not interactable, the phase stays 0 and the
                // bot keeps aiming and tries again next frame until the step times out.
                if (use && TapElement(*use)) _tapPhase = 1;
            }
            break;
        }
        case Kind::Tap: {
            Stick({0, 0});
            // An earlier turn may have left the thumb on the pad. Its count carries on from that
            // step, and the thumb lifts on the fourth still frame.
            if (_padFinger.down && ++_padFinger.stillFrames > 3) Release(_padFinger);
            if (_tapPhase == 1) {
                Release(_tapFinger);
                _tapPhase = 2;
                break;
            }
            if (_tapPhase == 2) break;
            // Looked up again each frame, so the step can start before the element exists or can
            // be pressed.
            Engine::SceneObject* element = Find(s.path);
            if (element && TapElement(*element)) _tapPhase = 1;
            break;
        }
        default:
            // Waiting: the thumbs rest (the pad's thumb lifts once the camera is still).
            Stick({0, 0});
            if (_padFinger.down && ++_padFinger.stillFrames > 3) Release(_padFinger);
            break;
    }
}

// Not a pure query: it moves _waypoint on and counts _settled, so it should run once per frame for
// a step. A second call would shorten the time the camera has to hold still.
bool WalkthroughBot::Done(const WalkthroughStep& s) {
    // Reaching upTo ends a step of any kind as a success, unlike the timeout, which fails the run.
    if (s.upTo > 0.0 && _stepTime >= s.upTo) return true;
    switch (s.kind) {
        case Kind::Wait:
            return _stepTime >= s.seconds;
        case Kind::Walk: {
            // A walk into a level's way out ends there: the ground it walked on is gone.
            if (_levelsRequested.size() > _stepLevelStart) return true;
            glm::vec3 p = PlayerPosition();
            glm::vec2 here(p.x, p.z);
            if (!s.path.empty()) {
                Engine::SceneObject* o = Find(s.path);
                if (!o) return false;
                glm::vec3 q = o->GetTransform().Position();
                // Height is ignored: x and z alone decide, so a target above the floor can still
                // be reached.
                return glm::length(glm::vec2(q.x, q.z) - here) < s.within;
            }
            bool last = _waypoint + 1 >= s.points.size();
            // Points on the way are passed at full speed, so they get a circle of at least 0.35 m.
            // With within at 0.1, a corner is met at 0.35 m and the last point at 0.1 m.
            float within = last ? s.within : std::max(s.within, 0.35f);
            if (glm::length(s.points[_waypoint] - here) >= within) return false;
            if (last) return true;
            ++_waypoint;
            return false;
        }
        case Kind::Look:
        case Kind::Turn: {
            auto* orbit = _world.FindComponent<Game::Character::OrbitingCamera>();
            if (!orbit) return false;
            float yaw, pitch;
            if (s.kind == Kind::Turn) {
                yaw = s.point.x;
                pitch = s.point.y;
            } else {
                bool found;
                glm::vec3 point = AimPoint(s, found);
                Engine::Camera* camera = Engine::Camera::Main();
                if (!found || !camera) return false;
                // The same angles as in AimAt, taken again here because the camera may have moved
                // during the frame.
                glm::vec3 d = point - camera->GetSceneObject().GetTransform().Position();
                yaw = Degrees(std::atan2(d.x, d.z));
                pitch = Degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
            }
            pitch = std::clamp(pitch, orbit->minXRotation,
                               Game::Character::OrbitingCamera::MaxXRotation);
            bool on = std::abs(Wrap180(yaw - orbit->yRot)) < LookTolerance &&
                      std::abs(pitch - orbit->xRot) < LookTolerance;
            // Three frames in a row must be on target; one miss starts the count again. This keeps
            // the step from ending while the camera merely sweeps past.
            _settled = on ? _settled + 1 : 0;
            return _settled >= 3;
        }
        case Kind::Use:
        case Kind::Tap:
            return _tapPhase == 2;
        case Kind::WaitReply: {
            if (!Game::Story::StoryTeller::HasInstance()) return false;
            auto& teller = Game::Story::StoryTeller::Instance();
            if (!teller.HasPlayed(static_cast<Game::Story::StoryTeller::ReplyId>(s.reply)))
                return false;
            auto* voice = teller.GetSceneObject().GetComponent<Engine::AudioSource>();
            // The reply must have played and the voice must be silent now; an object without an
            // audio source counts as silent.
            return !voice || !voice->IsPlaying();
        }
        case Kind::WaitProgress: {
            if (!Core::Model::Progress::Exists()) return false;
            auto element = static_cast<Core::Model::ElementType>(s.element);
            if (s.progressKind == "Found") return Core::Model::Progress::IsFound(element);
            if (s.progressKind == "Collected") return Core::Model::Progress::IsCollected(element);
            // Any kind other than Found or Collected is checked as activated.
            return Core::Model::Progress::IsActivated(element);
        }
        case Kind::WaitControls: {
            auto* walker = _world.FindComponent<Game::Character::SimpleCharacterController>();
            // Without a player neither value is met, so the wait goes on.
            return walker && walker->Enabled() == s.value;
        }
        case Kind::WaitActive: {
            Engine::SceneObject* o = Find(s.path);
            // A missing object counts as inactive, so a wait for inactive is also met once the
            // object is gone.
            return (o && o->ActiveInHierarchy()) == s.value;
        }
        case Kind::WaitNear: {
            Engine::SceneObject* o = Find(s.path);
            if (!o) return false;
            glm::vec3 q = o->GetTransform().Position();
            // Measures from the object to an authored point; the player's position plays no part.
            return glm::length(glm::vec2(q.x, q.z) - s.points[0]) < s.within;
        }
        case Kind::WaitLog:
            // Starts at the mark, so an older entry with the same text does not satisfy the wait.
            // Part of an entry is enough here, whereas ExpectLevel needs the whole name.
            for (std::size_t i = _logMark; i < _log->lines.size(); ++i)
                if (_log->lines[i].find(s.path) != std::string::npos) return true;
            return false;
        case Kind::ExpectLevel:
            for (std::size_t i = _levelMark; i < _levelsRequested.size(); ++i)
                if (_levelsRequested[i] == s.path) return true;
            return false;
        case Kind::WaitSaved:
            // Exists is tested first, so the store is not opened before the settings are there.
            return Game::GameSettings::Exists() &&
                   Game::GameSettings::Store("walkthrough")
                           .GetString(Game::MainMenu::SaveProgress::Key) == s.path;
    }
    return false;
}

// Follows the same kinds as Done, so a new kind needs a case in both. Without one here the message
// ends in an empty wait, and without one in Done the step can end just by upTo or by its timeout.
std::string WalkthroughBot::Awaited(const WalkthroughStep& s) const {
    switch (s.kind) {
        case Kind::Wait:
            return "the time to pass";
        case Kind::Walk: {
            glm::vec3 p = PlayerPosition();
            std::string to = s.path.empty() ? Vec(s.points[_waypoint]) : "\"" + s.path + "\"";
            // to_string writes six decimals, so four characters turn 0.350000 into 0.35.
            return "the player to reach " + to + " within " +
                   std::to_string(s.within).substr(0, 4) + " m; the player is at " +
                   Vec(glm::vec2(p.x, p.z));
        }
        case Kind::Look:
        case Kind::Turn: {
            auto* orbit = _world.FindComponent<Game::Character::OrbitingCamera>();
            std::string now = orbit ? " (yaw " + std::to_string(orbit->yRot) + ", pitch " +
                                          std::to_string(orbit->xRot) + ")"
                                    : " (no orbiting camera)";
            return "the camera to face " +
                   (s.kind == Kind::Turn ? Vec(glm::vec2(s.point))
                    : s.hasPoint         ? Vec(s.point)
                                         : "\"" + s.path + "\"") +
                   now;
        }
        case Kind::Use: {
            if (!Find(s.path)) return "the object \"" + s.path + "\", which is not in the level";
            std::string selected = SelectedPath();
            return "the selector to show \"" + s.path +
                   "\" and the use button to take the tap; it shows " +
                   (selected.empty() ? "nothing" : "\"" + selected + "\"");
        }
        case Kind::Tap:
            return "the screen element \"" + s.path + "\" to take a tap" +
                   (Find(s.path) ? "" : " (it is not in the level)");
        case Kind::WaitReply:
            return "the narrator to have spoken " + s.path + " and fallen silent";
        case Kind::WaitProgress:
            return s.path + " to be " + s.progressKind + " in the progress store";
        case Kind::WaitControls:
            return std::string("the player's controls to be ") + (s.value ? "on" : "off");
        case Kind::WaitActive:
            return "\"" + s.path + "\" to be " + (s.value ? "active" : "inactive");
        case Kind::WaitLog:
            return "a log entry containing \"" + s.path + "\"";
        case Kind::WaitNear: {
            Engine::SceneObject* o = Find(s.path);
            if (!o) return "the object \"" + s.path + "\", which is not in the level";
            glm::vec3 q = o->GetTransform().Position();
            return "\"" + s.path + "\" to be within " + std::to_string(s.within).substr(0, 4) +
                   " m of " + Vec(s.points[0]) + "; it is at " + Vec(glm::vec2(q.x, q.z));
        }
        case Kind::ExpectLevel: {
            std::string asked;
            // Lists the levels asked for since the bot started, including those before _levelMark
            // that Done skips, which helps to tell a wrong level from an early one.
            for (auto& l : _levelsRequested) asked += (asked.empty() ? "" : ", ") + l;
            return "the level \"" + s.path +
                   "\" to be asked for (asked so far: " + (asked.empty() ? "none" : asked) + ")";
        }
        case Kind::WaitSaved: {
            std::string saved = Game::GameSettings::Exists()
                                    ? Game::GameSettings::Store("walkthrough")
                                          .GetString(Game::MainMenu::SaveProgress::Key)
                                    : "";
            return "the saved level to be \"" + s.path + "\"; it is " +
                   (saved.empty() ? "none" : "\"" + saved + "\"");
        }
    }
    return "";
}

// Resets the counters of the step but lifts no finger, so a stick held by one walk carries over
// into the next; the following BeforeFrame decides what to let go.
void WalkthroughBot::NextStep() {
    ++_step;
    _stepTime = 0.0;
    _waypoint = 0;
    _settled = 0;
    _tapPhase = 0;
    // A wait looks back to the start of the last step that acted (walked, turned, tapped or
    // waited): what that step set off counts, also in the frame that ended it.
    if (Finished()) return;
    Kind kind = _plan.steps[_step].kind;
    bool acts = kind == Kind::Wait || kind == Kind::Walk || kind == Kind::Look ||
                kind == Kind::Turn || kind == Kind::Use || kind == Kind::Tap;
    if (acts) {
        // If a Use step starts with 40 entries in the log, a wait after it searches from entry 40
        // and finds what the tap caused, even if that came before the wait began. Several waits in
        // a row share this start, so their events may come in any order.
        _stepLogStart = _log->lines.size();
        _stepLevelStart = _levelsRequested.size();
    }
    _logMark = _stepLogStart;
    _levelMark = _stepLevelStart;
}

void WalkthroughBot::NoteShownTexts() {
    if (_shownLevel != _world.ActiveLevelName()) {
        // A new level's labels may reuse the old ones' addresses.
        _shown.clear();
        _shownLevel = _world.ActiveLevelName();
    }
    for (Engine::TextLabel* label : _world.FindComponents<Engine::TextLabel>()) {
        const Engine::SceneObject& o = label->GetSceneObject();
        bool visible = label->Enabled() && !label->Text().empty() &&
                       Engine::FadeGroup::EffectiveAlpha(o) > 0.02f;
        // A label seen for the first time gets an empty entry here, which differs from any visible
        // text, so its text is logged.
        std::string& last = _shown[label];
        if (!visible) {
            // Forgetting the text of a hidden label makes the same words count as new when they
            // appear again.
            last.clear();
            continue;
        }
        if (last == label->Text()) continue;
        last = label->Text();
        Engine::Log::Information("walkthrough: shown \"" + last + "\" (" + o.Path() + ")");
    }
}

void WalkthroughBot::TimeFrame() {
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier frame to measure from and just sets the clock. After that, a
    // change of level opens a new record with its long first frame in loadMs, outside frameMs, so
    // loading does not distort the figures. Only the latest record is compared, so coming back to
    // a level starts another one.
    if (_lastFrameEnd) {
        double ms = std::chrono::duration<double, std::milli>(now - *_lastFrameEnd).count();
        const std::string& level = _world.ActiveLevelName();
        if (_frameTimes.empty())
            _frameTimes.push_back({level, -1.0, {ms}});  // loaded before the bot's first frame
        else if (_frameTimes.back().level != level)
            _frameTimes.push_back({level, ms, {}});  // this frame built the level
        else
            _frameTimes.back().frameMs.push_back(ms);
    }
    // Uses the time read on entry, so the bot's own checks after this point count toward the next
    // frame.
    _lastFrameEnd = now;
}

void WalkthroughBot::ReportFrameTimes() const {
    for (const LevelFrames& l : _frameTimes) {
        // Sorted as a copy, which leaves the recorded order alone.
        std::vector<double> ms = l.frameMs;
        // A level left before a second frame has no median, so it gets no line at all, not even
        // for its loading time.
        if (ms.empty()) continue;
        std::sort(ms.begin(), ms.end());
        char text[200];
        // With an even count the upper of the two middle values is taken: the third of four.
        std::snprintf(text, sizeof text,
                      "walkthrough: %s: wall time per frame median %.2f ms, worst %.2f ms over "
                      "%zu frames",
                      l.level.c_str(), ms[ms.size() / 2], ms.back(), ms.size());
        std::string line = text;
        if (l.loadMs >= 0.0) {
            std::snprintf(text, sizeof text, "; the frame that loaded it %.1f ms", l.loadMs);
            line += text;
        }
        Engine::Log::Information(line);
    }
}

void WalkthroughBot::AfterFrame() {
    TimeFrame();
    // Runs before the steps are checked, so a text that came into view this frame is already
    // logged when a wait looks for it.
    NoteShownTexts();
    while (!Finished() && !Failed()) {
        const WalkthroughStep& s = _plan.steps[_step];
        if (Done(s)) {
            Engine::Log::Information("walkthrough: step " + std::to_string(_step + 1) +
                                     " done: " + s.description);
            NextStep();
            // Instant checks (waits already met) complete in the same frame; moving steps act
            // from the next one.
            continue;
        }
        // Checked after Done, so a step met in the very frame its time runs out still passes.
        if (_stepTime > s.timeout) {
            // This text is also the failure flag: once it is set, Failed returns true, the loop
            // ends and no further step is played.
            _failure = "walkthrough " + s.origin + " (" + s.description + ") timed out after " +
                       Seconds(s.timeout) + " waiting for " + Awaited(s) +
                       (s.playedBy.empty() ? "" : " (played by " + s.playedBy + ")");
            ReleaseAll();
        }
        break;
    }
}

}  // namespace App
