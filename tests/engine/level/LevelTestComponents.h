#pragma once
// Component types that exist only for the level tests: one field of every kind the loader reads,
// and hooks that write what they saw into a shared event list.

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/level/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace LevelTest {

// What the hooks saw, in order ("create Hall:Probe", "destroy Room:Tracker", ...).
inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

enum class Mood : int32_t { Calm = 0, Uneasy = 1, Terrified = 2 };

}  // namespace LevelTest

// Before any field of this type is described, so the codec sees the names.
template <>
struct Engine::EnumNames<LevelTest::Mood> {
    static constexpr std::array<std::pair<const char*, LevelTest::Mood>, 3> values{{
        {"Calm", LevelTest::Mood::Calm},
        {"Uneasy", LevelTest::Mood::Uneasy},
        {"Terrified", LevelTest::Mood::Terrified},
    }};
};

namespace LevelTest {

struct Waypoint {
    float wait = 0.0f;
    glm::vec3 at{0.0f};
    Engine::Ref<Engine::SceneObject> look;
    static void Describe(Engine::FieldList<Waypoint>& f) {
        f.Field("wait", &Waypoint::wait).Field("at", &Waypoint::at).Field("look", &Waypoint::look);
    }
};

class Marker : public Engine::Component {
public:
    int _id = 0;
    static void Describe(Engine::FieldList<Marker>& f) { f.Field("_id", &Marker::_id); }
};

// A subtype: fields come from the base through Inherit, references to Marker accept it.
class DerivedMarker : public Marker {
public:
    float _extra = 0.0f;
    static void Describe(Engine::FieldList<DerivedMarker>& f) {
        f.Inherit<Marker>().Field("_extra", &DerivedMarker::_extra);
    }
};

class Probe : public Engine::Component {
public:
    float _speed = 0.0f;
    int _count = 0;
    bool _armed = false;
    std::string _label;
    glm::vec3 _offset{0.0f};
    glm::vec4 _tint{0.0f};
    glm::quat _turn{1.0f, 0.0f, 0.0f, 0.0f};
    Mood _mood = Mood::Calm;
    std::vector<Waypoint> _route;
    Engine::Ref<Engine::SceneObject> _target;
    Engine::Ref<Marker> _marker;
    Engine::Ref<Engine::Component> _any;
    // Name of an object OnCreate looks for in the world; empty: none.
    std::string _expectInWorld;

    // What OnCreate saw.
    bool createdWithTarget = false;
    int markerIdAtCreate = -1;
    float speedAtCreate = -1.0f;
    bool expectedObjectExisted = false;

    static void Describe(Engine::FieldList<Probe>& f) {
        f.Field("_speed", &Probe::_speed)
            .Field("_count", &Probe::_count)
            .Field("_armed", &Probe::_armed)
            .Field("_label", &Probe::_label)
            .Field("_offset", &Probe::_offset)
            .Field("_tint", &Probe::_tint)
            .Field("_turn", &Probe::_turn)
            .Field("_mood", &Probe::_mood)
            .Field("_route", &Probe::_route)
            .Field("_target", &Probe::_target)
            .Field("_marker", &Probe::_marker)
            .Field("_any", &Probe::_any)
            .Field("_expectInWorld", &Probe::_expectInWorld);
    }

    void OnCreate() override {
        Events().push_back("create " + Path());
        createdWithTarget = _target.IsValid();
        if (auto* marker = _marker.Get()) markerIdAtCreate = marker->_id;
        speedAtCreate = _speed;
        if (!_expectInWorld.empty())
            expectedObjectExisted = GetWorld().Find(_expectInWorld) != nullptr;
    }
};

// Records its lifecycle; asks for a level load in its first update when told to.
class Tracker : public Engine::Component {
public:
    std::string _loadOnUpdate;
    std::string _loadNowOnUpdate;  // the same through LoadLevelNow
    static void Describe(Engine::FieldList<Tracker>& f) {
        f.Field("_loadOnUpdate", &Tracker::_loadOnUpdate)
            .Field("_loadNowOnUpdate", &Tracker::_loadNowOnUpdate);
    }

    void OnCreate() override { Events().push_back("create " + Path()); }
    void OnDestroy() override { Events().push_back("destroy " + Path()); }
    void OnUpdate() override {
        if (!_loadOnUpdate.empty()) GetWorld().LoadLevel(std::exchange(_loadOnUpdate, ""));
        if (!_loadNowOnUpdate.empty()) GetWorld().LoadLevelNow(std::exchange(_loadNowOnUpdate, ""));
    }
    void OnLateUpdate() override {
        Events().push_back("late " + Path() + " in " + GetWorld().ActiveLevelName());
    }
};

// A field type whose codec fails with an ordinary exception, as a careless codec might.
struct Fragile {
    int value = 0;
};

}  // namespace LevelTest

template <>
struct Engine::FieldCodec<LevelTest::Fragile> {
    static void Read(const Json&, LevelTest::Fragile&, ReadContext&) {
        throw std::runtime_error("fragile codec broke");
    }
};

namespace LevelTest {

class Breakable : public Engine::Component {
public:
    Fragile _piece;
    static void Describe(Engine::FieldList<Breakable>& f) { f.Field("_piece", &Breakable::_piece); }
};

// Cannot work without what it points at: the bolt must be set, and every hinge listed.
class Latch : public Engine::Component {
public:
    Engine::Ref<Marker> _bolt;
    std::vector<Engine::Ref<Engine::SceneObject>> _hinges;
    static void Describe(Engine::FieldList<Latch>& f) {
        f.Required("_bolt", &Latch::_bolt).Required("_hinges", &Latch::_hinges);
    }
};

class Cursed : public Engine::Component {
public:
    Cursed() { throw std::runtime_error("cursed constructor"); }
};

inline void RegisterTestComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Breakable>("Breakable");
    registry.Register<Cursed>("Cursed");
    registry.Register<Latch>("Latch");
    registry.Register<Marker>("Marker");
    registry.Register<DerivedMarker>("DerivedMarker");
    registry.Register<Probe>("Probe");
    registry.Register<Tracker>("Tracker");
}

}  // namespace LevelTest
