// Building levels from JSON: every field kind, every reference form, and a message naming the
// file, the object path and the field for each way a level can be wrong.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/level/LevelLoader.h"
#include "engine/math/Math.h"
#include "tests/engine/level/LevelTestComponents.h"

namespace {

using namespace Engine;
using namespace LevelTest;

const std::string FixtureLevels = DUSKROOM_FIXTURES_DIR "/levels";

// Each test gets an empty world, a registry with the test components and a loader for the fixtures
// folder. No level is loaded here, so a test chooses between loading through the world, calling
// Build with a level name, or handing JSON text to BuildFromText.
class LevelLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents(registry);
        world.SetLevelSource(&loader);
        // Events() is one log shared by the test components, so entries from an earlier test have
        // to be cleared before the exact comparisons below.
        Events().clear();
    }

    // Members are constructed in the order of their declaration. The registry has to stay above
    // the loader, which takes it in its initialiser.
    ComponentRegistry registry;
    World world;
    LevelLoader loader{registry, FixtureLevels};
};

TEST_F(LevelLoaderTest, GoodLevelBuildsWithEveryFieldSet) {
    ASSERT_EQ("", world.LoadLevelNow("Good"));
    EXPECT_EQ("Good", world.ActiveLevelName());

    SceneObject* hall = world.Find("Hall");
    ASSERT_NE(nullptr, hall);
    EXPECT_EQ("Respawn", hall->Tag());
    EXPECT_EQ(7, hall->Layer());
    EXPECT_EQ(glm::vec3(1, 2, 3), hall->GetTransform().LocalPosition());
    EXPECT_EQ(glm::vec3(2, 2, 2), hall->GetTransform().LocalScale());
    // The rotation is checked by where it points: a dot product of 1 between two unit vectors
    // means that Hall faces along Right. This does not depend on how the quaternion is stored.
    EXPECT_NEAR(1.0f, glm::dot(hall->GetTransform().Forward(), Math::Right), 1e-5f);
    // Children are placed relative to their parent: Lamp is 1 up in Hall's frame, scaled by 2.
    SceneObject* lamp = world.Find("Hall/Lamp");
    ASSERT_NE(nullptr, lamp);
    glm::vec3 lampPosition = lamp->GetTransform().Position();
    // Hall stands at height 2 and has scale 2, so Lamp's local height of 1 becomes 2 + 1 * 2 = 4.
    EXPECT_NEAR(4.0f, lampPosition.y, 1e-5f);

    auto* probe = hall->GetComponent<Probe>();
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(2.5f, probe->_speed);
    EXPECT_EQ(-3, probe->_count);
    EXPECT_TRUE(probe->_armed);
    EXPECT_EQ("Записка", probe->_label);
    EXPECT_EQ(glm::vec3(0.5f, -1, 2), probe->_offset);
    // The colour is authored in steps of 1/255, so the expected parts are written as fractions of
    // 255. The fourth part is alpha.
    EXPECT_EQ(glm::vec4(1, 128 / 255.0f, 0, 64 / 255.0f), probe->_tint);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    // The absolute value accepts both.
    EXPECT_NEAR(1.0f, std::abs(glm::dot(Math::AngleAxis(180, Math::Forward), probe->_turn)), 1e-6f);
    EXPECT_EQ(Mood::Terrified, probe->_mood);
    ASSERT_EQ(2u, probe->_route.size());
    EXPECT_EQ(1.0f, probe->_route[0].wait);
    EXPECT_EQ(glm::vec3(0, 0, 1), probe->_route[0].at);
    EXPECT_EQ(2.5f, probe->_route[1].wait);
    EXPECT_EQ(glm::vec3(0), probe->_route[1].at);  // not authored: the default stays

    auto markers = hall->GetComponents<Marker>();
    ASSERT_EQ(1u, markers.size());
    EXPECT_FALSE(markers[0]->Enabled());
    EXPECT_EQ(1, markers[0]->_id);
    // An inactive object can still be found by its path, which the tests below rely on when they
    // look into Cellar.
    EXPECT_FALSE(world.Find("Cellar")->ActiveSelf());
}

TEST_F(LevelLoaderTest, ReferencesResolveInEveryPathForm) {
    ASSERT_EQ("", world.LoadLevelNow("Good"));
    SceneObject* shelf = world.Find("Cellar/Shelf");
    ASSERT_NE(nullptr, shelf);
    auto shelfMarkers = shelf->GetComponents<Marker>();  // Marker 10, DerivedMarker 11, Marker 12
    // Asking by the C++ type also returns derived components, so DerivedMarker is counted here. A
    // reference path counts by registered name instead: ":Marker[1]" skips the DerivedMarker with
    // id 11 and reaches id 12.
    ASSERT_EQ(3u, shelfMarkers.size());

    auto* probe = world.Find("Hall")->GetComponent<Probe>();
    EXPECT_EQ(shelf, probe->_target.Get());         // absolute path
    EXPECT_EQ(12, probe->_marker.Checked()._id);    // ":Marker[1]" counts Markers only
    // The field accepts a component of any type, so the name in the path has to pick it. The
    // second entry of the list is the DerivedMarker.
    EXPECT_EQ(shelfMarkers[1], probe->_any.Get());  // Ref<Component> by type name
    EXPECT_EQ(world.Find("Hall/Lamp"),
              probe->_route[0].look.Get());  // "./Child" inside a record list
    EXPECT_EQ(world.Find("Cellar"),
              probe->_route[1].look.Get());  // "../Sibling" of a top-level object

    // This Probe sits under the inactive Cellar and has not run its OnCreate yet. Its references
    // are set all the same, because resolving them belongs to building the level and not to
    // activation.
    auto* shelfProbe = shelf->GetComponent<Probe>();
    EXPECT_EQ(world.Find("Cellar"), shelfProbe->_target.Get());  // ".." is the parent
    EXPECT_EQ(10, shelfProbe->_marker.Checked()._id);  // "." : first component of the field's type
    // The field holds a plain Component, so the cast also proves that the object behind it is a
    // DerivedMarker. A cast to a reference throws if it is not.
    EXPECT_EQ(11, dynamic_cast<DerivedMarker&>(*shelfProbe->_any)._id);
    EXPECT_EQ(0.25f,
              dynamic_cast<DerivedMarker&>(*shelfProbe->_any)._extra);  // inherited and own fields

    // A name that merely starts with a dot is a name, not a relative step.
    SceneObject* vent = world.Find(".vent");
    ASSERT_NE(nullptr, vent);
    // The path ".vent" leads back to the object that holds the Probe. Read as "." followed by more
    // text, it would not name this object.
    EXPECT_EQ(vent, vent->GetComponent<Probe>()->_target.Get());
}

TEST_F(LevelLoaderTest, OnCreateRunsOnceEveryObjectExistsAndEveryFieldIsSet) {
    ASSERT_EQ("", world.LoadLevelNow("Good"));
    auto* probe = world.Find("Hall")->GetComponent<Probe>();
    // Hall comes first in the file; what it refers to comes later.
    EXPECT_TRUE(probe->createdWithTarget);
    // The ...AtCreate fields hold what the Probe saw inside OnCreate. They would differ from the
    // final values if creation ran while references were still open.
    EXPECT_EQ(12, probe->markerIdAtCreate);
    EXPECT_EQ(2.5f, probe->speedAtCreate);
    EXPECT_TRUE(probe->expectedObjectExisted);
    // Cellar is inactive: its components are created when it first becomes active.
    EXPECT_EQ((std::vector<std::string>{"create Hall:Probe", "create Attic:Tracker",
                                        "create .vent:Probe"}),
              Events());
    // No frame is stepped between this call and the checks, so SetActive itself has to run the
    // pending OnCreate. Its marker was resolved when the level was built, hence the id 10 below.
    world.Find("Cellar")->SetActive(true);
    EXPECT_EQ("create Cellar/Shelf:Probe", Events().back());
    EXPECT_EQ(10, world.Find("Cellar/Shelf")->GetComponent<Probe>()->markerIdAtCreate);
}

// One way a level can be wrong, and the parts its message must name.
struct BadLevel {
    // Doubles as the test's name, so it has to stay unique after every character that is not a
    // letter or digit becomes an underscore.
    const char* what;
    std::string json;
    // This is the full path from the top, such as Room/Desk, and it has to match up to the closing
    // quote.
    std::string object;  // `object "..."` part, empty when the fault is above any object
    // This may lead into a value: "_offset[1]" is an element of a list and "_route[1].wait" a
    // field of the second record.
    std::string field;   // `field "..."` part, empty when no field applies
    std::string detail;
};

// Room holds Desk (a Probe with the given fields), Lamp (a Marker) and two objects named Twin.
std::string WithProbeFields(const std::string& fields) {
    // The fields are pasted in as raw JSON, so a case can also repeat a key. They sit on
    // Room/Desk, which decides what relative references mean: "../Lamp" is a sibling, ".." is
    // Room, and "../../.." climbs past the top. The two Twins exist to make a path ambiguous.
    return R"({"objects": [{"name": "Room", "children": [
        {"name": "Desk", "components": [{"type": "Probe", "fields": {)" +
           fields + R"(}}]},
        {"name": "Lamp", "components": [{"type": "Marker"}]},
        {"name": "Twin"}, {"name": "Twin"}]}]})";
}

// GoogleTest finds this function by the namespace of its argument, so it has to stay in the same
// namespace as BadLevel. Failures then show the short description instead of a dump of the struct.
void PrintTo(const BadLevel& c, std::ostream* out) { *out << c.what; }

class BadLevelTest : public LevelLoaderTest, public testing::WithParamInterface<BadLevel> {};

TEST_P(BadLevelTest, FailsNamingFileObjectAndField) {
    const BadLevel& c = GetParam();
    const std::string file = "levels/Bad.json";
    // The name given here is not only a label. The case with a differing level name expects "Bad",
    // which is taken from it, so renaming the file would break that case.
    LevelSource::Result result = loader.BuildFromText(world, file, c.json);
    EXPECT_TRUE(result.roots.empty());
    const std::string& error = result.error;
    // rfind with position 0 can match only at the start, so this means that the message begins
    // with the file name.
    EXPECT_EQ(0u, error.rfind(file + ": ", 0)) << error;
    // An empty object or field in a case switches its check off. It does not demand that the
    // message leaves that part out.
    if (!c.object.empty()) {
        EXPECT_NE(std::string::npos, error.find("object \"" + c.object + "\"")) << error;
    }
    if (!c.field.empty()) {
        EXPECT_NE(std::string::npos, error.find("field \"" + c.field + "\"")) << error;
    }
    EXPECT_NE(std::string::npos, error.find(c.detail)) << error;
    // Each case holds a single fault and faults are separated by line breaks, so a second line
    // would mean a follow-up error or an unescaped piece of the input.
    EXPECT_EQ(std::string::npos, error.find('\n')) << "one line: " << error;
    EXPECT_TRUE(world.Roots().empty());  // nothing of a failed level reaches the world
}

// The number cases sit just past different limits. 1e400 is beyond a double and already fails as
// JSON, while 1e39 parses but exceeds the largest float, about 3.4e38. 3000000000 exceeds the
// largest 32-bit int, 2147483647. 18446744073709551615 is 2^64 - 1, which would turn into -1 if it
// were forced into a signed 64-bit integer and would then pass as a valid int. Layer 40 lies
// outside 0..31.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFault, BadLevelTest,
    testing::Values(
        BadLevel{"malformed JSON", R"({"objects": [{"name": "Room",}]})", "", "", "malformed JSON"},
        BadLevel{"a number too large for a double as the whole text", "1e1000", "", "",
                 "malformed JSON: number overflow"},
        BadLevel{"a position too large for a double",
                 R"({"objects": [{"name": "Room", "position": [1e400, 0, 0]}]})", "", "",
                 "malformed JSON: number overflow"},
        BadLevel{"not a level", R"([1, 2])", "", "", "a level is an object"},
        BadLevel{"a key twice in an object", R"({"objects": [{"name": "Room", "children": [
                    {"name": "Desk", "position": [1, 0, 0], "position": [2, 0, 0]}]}]})",
                 "Room/Desk", "position", "duplicate key \"position\""},
        BadLevel{"a field twice in a component",
                 WithProbeFields(R"("_speed": 1, "_count": 2, "_speed": 3)"), "Room/Desk", "_speed",
                 "duplicate key \"_speed\""},
        BadLevel{"a key twice inside a record",
                 WithProbeFields(R"("_route": [{"wait": 1}, {"wait": 1, "wait": 2}])"), "Room/Desk",
                 "_route[1].wait", "duplicate key \"wait\""},
        BadLevel{"bytes that are not UTF-8 are shown escaped",
                 "{\"objects\": [{\"name\": \"\xff\xfe\"}]}", "", "",
                 "ill-formed UTF-8 byte; last read: '\"\\xFF'"},
        BadLevel{"a key twice at the top", R"({"objects": [], "objects": []})", "", "objects",
                 "duplicate key"},
        BadLevel{"unknown component type", R"({"objects": [{"name": "Room", "children": [
                    {"name": "Lamp", "components": [{"type": "Ghost"}]}]}]})",
                 "Room/Lamp", "", "unknown component type \"Ghost\""},
        BadLevel{"component without type",
                 R"({"objects": [{"name": "Room", "components": [{"fields": {}}]}]})", "Room", "",
                 "component 0 needs a \"type\""},
        BadLevel{"unknown field", WithProbeFields(R"("_sped": 1)"), "Room/Desk", "_sped",
                 "unknown field of Probe"},
        BadLevel{"float given a string", WithProbeFields(R"("_speed": "fast")"), "Room/Desk",
                 "_speed", "expected a number, got a string"},
        BadLevel{"float out of range", WithProbeFields(R"("_speed": 1e39)"), "Room/Desk", "_speed",
                 "out of range"},
        BadLevel{"int given a fraction", WithProbeFields(R"("_count": 1.5)"), "Room/Desk", "_count",
                 "expected an integer, got a number"},
        BadLevel{"int out of range", WithProbeFields(R"("_count": 3000000000)"), "Room/Desk",
                 "_count", "out of range"},
        BadLevel{"int above 2^63 does not wrap",
                 WithProbeFields(R"("_count": 18446744073709551615)"), "Room/Desk", "_count",
                 "out of range"},
        BadLevel{"zero quaternion", WithProbeFields(R"("_turn": {"x": 0, "y": 0, "z": 0, "w": 0})"),
                 "Room/Desk", "_turn", "must not be zero"},
        BadLevel{"level name differs from the file name", R"({"name": "Other", "objects": []})", "",
                 "name", "\"Other\" does not match the file name \"Bad\""},
        BadLevel{"bool given a number", WithProbeFields(R"("_armed": 1)"), "Room/Desk", "_armed",
                 "expected true or false"},
        BadLevel{"string given a list", WithProbeFields(R"("_label": ["a"])"), "Room/Desk",
                 "_label", "expected a string, got a list"},
        BadLevel{"vec3 too short", WithProbeFields(R"("_offset": [1, 2])"), "Room/Desk", "_offset",
                 "expected a list of 3 numbers, got 2"},
        BadLevel{"vec3 element not a number", WithProbeFields(R"("_offset": [1, "x", 3])"),
                 "Room/Desk", "_offset[1]", "expected a number"},
        BadLevel{"colour malformed", WithProbeFields(R"("_tint": "#12345")"), "Room/Desk", "_tint",
                 "expected a colour"},
        BadLevel{"enum unknown name", WithProbeFields(R"("_mood": "Happy")"), "Room/Desk", "_mood",
                 "unknown value \"Happy\""},
        BadLevel{"record field of wrong type",
                 WithProbeFields(R"("_route": [{"wait": 1}, {"wait": "soon"}])"), "Room/Desk",
                 "_route[1].wait", "expected a number"},
        BadLevel{"record with unknown field", WithProbeFields(R"("_route": [{"speed": 1}])"),
                 "Room/Desk", "_route[0].speed", "unknown field"},
        BadLevel{"reference does not resolve", WithProbeFields(R"("_target": "Room/Window")"),
                 "Room/Desk", "_target", "\"Room/Window\" does not resolve"},
        BadLevel{"relative reference above the top", WithProbeFields(R"("_target": "../../..")"),
                 "Room/Desk", "_target", "does not resolve"},
        BadLevel{"reference inside a record",
                 WithProbeFields(R"("_route": [{"look": "../Window"}])"), "Room/Desk",
                 "_route[0].look", "does not resolve"},
        BadLevel{"duplicate name on a reference path", WithProbeFields(R"("_target": "../Twin")"),
                 "Room/Desk", "_target", "more than one object is named \"Twin\""},
        BadLevel{"object has no component of the field's type",
                 WithProbeFields(R"("_marker": "..")"), "Room/Desk", "_marker",
                 "has no component of the field's type (Marker)"},
        BadLevel{"component index out of range",
                 WithProbeFields(R"("_marker": "../Lamp:Marker[1]")"), "Room/Desk", "_marker",
                 "has no Marker[1]"},
        BadLevel{"component of another kind", WithProbeFields(R"("_marker": ".:Probe")"),
                 "Room/Desk", "_marker", "Probe is not a Marker"},
        BadLevel{"component where an object is wanted",
                 WithProbeFields(R"("_target": "../Lamp:Marker")"), "Room/Desk", "_target",
                 "names a component where an object is expected"},
        BadLevel{"malformed component index", WithProbeFields(R"("_marker": "../Lamp:Marker[-1]")"),
                 "Room/Desk", "_marker", "malformed reference"},
        BadLevel{"reference that is not a string", WithProbeFields(R"("_target": 3)"), "Room/Desk",
                 "_target", "expected an object path, got an integer"},
        BadLevel{"object without a name",
                 R"({"objects": [{"name": "Room", "children": [{"tag": "x"}]}]})", "Room",
                 "children[0].name", "needs a \"name\""},
        BadLevel{"object name that breaks paths",
                 R"({"objects": [{"name": "Room"}, {"name": "A/B"}]})", "", "objects[1].name",
                 "not a usable object name"},
        BadLevel{"layer out of range", R"({"objects": [{"name": "Room", "layer": 40}]})", "Room",
                 "layer", "0..31"},
        BadLevel{"position element wrong",
                 R"({"objects": [{"name": "Room", "position": [0, "up", 0]}]})", "Room",
                 "position[1]", "expected a number"},
        BadLevel{"kept child",
                 R"({"objects": [{"name": "Room", "children": [{"name": "Key", "keep": true}]}]})",
                 "Room/Key", "keep", "only top-level objects"},
        BadLevel{"codec throwing an ordinary exception",
                 R"({"objects": [{"name": "Room", "components": [
                    {"type": "Breakable", "fields": {"_piece": 1}}]}]})",
                 "Room", "_piece", "fragile codec broke"},
        BadLevel{"component constructor throwing", R"({"objects": [{"name": "Room", "components": [
                    {"type": "Cursed"}]}]})",
                 "Room", "", "cannot create the component: cursed constructor"},
        BadLevel{"enabled not a bool", R"({"objects": [{"name": "Room", "components": [
                    {"type": "Marker", "enabled": "yes"}]}]})",
                 "Room", "enabled", "expected true or false"}),
    [](const testing::TestParamInfo<BadLevel>& info) {
        // GoogleTest allows only letters, digits and underscores here and needs each name to be
        // unique. "not a level" becomes "not_a_level", and two descriptions that differ only in
        // punctuation would collide.
        std::string name;
        // The cast below is needed because isalnum is undefined for negative values, which a plain
        // char may hold.
        for (char ch : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A Latch on Gate with the given fields; Gate holds the Marker "Bolt" and the object "Hinge".
std::string WithLatchFields(const std::string& fields) {
    // References start from Gate, which carries the Latch, so its children are reached as "./Bolt"
    // and "./Hinge".
    return R"({"objects": [{"name": "Gate", "components": [{"type": "Latch", "fields": {)" +
           fields + R"(}}], "children": [
        {"name": "Bolt", "components": [{"type": "Marker"}]}, {"name": "Hinge"}]}]})";
}

TEST_F(LevelLoaderTest, RequiredReferencesLeftUnsetFailTheLevelNamingTheField) {
    // The rule differs between the two fields. `_bolt` is a single reference and has to be set,
    // and leaving it out gives the same message as null. `_hinges` is a list that may be empty or
    // absent, but an entry that is present may not be null. The same object may appear in it
    // twice.
    const struct {
        const char* what;
        std::string fields;
        std::string error;  // empty: the level builds
    } cases[] = {
        {"both set", R"("_bolt": "./Bolt", "_hinges": ["./Hinge", "./Hinge"])", ""},
        {"a list may be empty or left out", R"("_bolt": "./Bolt", "_hinges": [])", ""},
        {"", R"("_bolt": "./Bolt")", ""},
        {"left out", R"("_hinges": [])",
         R"(levels/Gate.json: object "Gate", component Latch, field "_bolt": required, but not set)"},
        {"null", R"("_bolt": null, "_hinges": [])",
         R"(levels/Gate.json: object "Gate", component Latch, field "_bolt": required, but not set)"},
        {"a null in the list", R"("_bolt": "./Bolt", "_hinges": ["./Hinge", null])",
         R"(levels/Gate.json: object "Gate", component Latch, field "_hinges[1]": required, but not set)"},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps a level that builds from affecting the next one.
        World fresh;
        LevelSource::Result result =
            loader.BuildFromText(fresh, "levels/Gate.json", WithLatchFields(c.fields));
        // The whole message is compared, so an empty expected error also requires that nothing at
        // all was reported.
        EXPECT_EQ(c.error, result.error) << c.what;
        // A result has either roots or an error: the two sides are equal only when exactly one of
        // them is present.
        EXPECT_EQ(c.error.empty(), !result.roots.empty()) << c.what;
    }
    // A component with no "fields" at all still has its required ones checked.
    World fresh;
    // The check for required fields has to run even when there is no "fields" object to walk
    // through. Only `_bolt` is reported, since the missing list is allowed.
    LevelSource::Result bare = loader.BuildFromText(
        fresh, "levels/Gate.json",
        R"({"objects": [{"name": "Gate", "components": [{"type": "Latch"}]}]})");
    EXPECT_EQ(
        "levels/Gate.json: object \"Gate\", component Latch, field \"_bolt\": required, but not "
        "set",
        bare.error);
}

TEST_F(LevelLoaderTest, EveryFaultOfALevelIsNamedOnItsOwnLine) {
    // Faults in an object's key, two fields of one component, a later component, a child that
    // cannot be an object, a reference that does not resolve and a required one left out: the
    // loader reads on past each, so an author fixes them all in one round.
    LevelSource::Result result = loader.BuildFromText(world, "levels/Bad.json", R"({"objects": [
        {"name": "Room", "layer": 40, "components": [
            {"type": "Probe", "fields": {"_speed": "fast", "_count": 1, "_mood": "Sleepy"}},
            {"type": "Ghost"},
            {"type": "Probe", "fields": {"_target": "Nowhere"}}],
         "children": [7, {"name": "Gate", "components": [{"type": "Latch", "fields": {"_hinges": []}}]}]},
        {"name": "Hall", "colour": "red"}]})");
    // Many parts of this level are valid, yet one fault is enough to hold back all of its objects.
    EXPECT_TRUE(result.roots.empty());
    EXPECT_TRUE(world.Roots().empty());
    // The file name is repeated in front of every fault, so each line can be read on its own.
    // Lines are joined by a break and the last one has none.
    const std::string f = "levels/Bad.json: ";
    // The order shows two passes. The unresolved "Nowhere" comes last although its component
    // stands before Room's children, because references can be resolved only after the whole tree
    // has been read. Required fields are checked in the first pass, so `_bolt` comes before the
    // fault in Hall. Within one component the order is not that of the text: `_mood` is reported
    // before `_speed`.
    EXPECT_EQ(
        f + "object \"Room\", field \"layer\": layer must be 0..31\n" + f +
            "object \"Room\", component Probe, field \"_mood\": unknown value \"Sleepy\"\n" + f +
            "object \"Room\", component Probe, field \"_speed\": expected a number, got a "
            "string\n" +
            f + "object \"Room\", component Ghost: unknown component type \"Ghost\"\n" + f +
            "object \"Room\", field \"children[0]\": an object entry must be a JSON object, got an "
            "integer\n" +
            f + "object \"Room/Gate\", component Latch, field \"_bolt\": required, but not set\n" +
            f + "object \"Hall\": unknown key \"colour\"\n" + f +
            "object \"Room\", component Probe, field \"_target\": reference \"Nowhere\" does not "
            "resolve: no object \"Nowhere\" in the level",
        result.error);
}

TEST_F(LevelLoaderTest, BrokenFileIsNamedByItsPath) {
    // Build is given a level name and forms the path from the loader's folder, so the message
    // carries that full path. BuildFromText uses the name passed to it.
    LevelSource::Result result = loader.Build(world, "Broken");
    EXPECT_EQ(
        FixtureLevels +
            "/Broken.json: object \"Room/Door\", component Probe, field \"_target\": reference "
            "\"../Window\" does not resolve: no object \"../Window\" in the level",
        result.error);
}

TEST_F(LevelLoaderTest, MalformedJsonNamesThePlaceInTheFile) {
    auto result =
        loader.BuildFromText(world, "x.json", "{\n  \"objects\": [\n    {\"name\": }\n  ]\n}");
    // Both checks look for a part of the message only, since the rest of the wording comes from
    // the JSON parser. The value is missing after "name", on the third line of the text.
    EXPECT_NE(std::string::npos, result.error.find("x.json: malformed JSON")) << result.error;
    EXPECT_NE(std::string::npos, result.error.find("line 3")) << result.error;
}

TEST_F(LevelLoaderTest, DeepNestingIsAnErrorNotACrash) {
    std::string json = R"({"objects": [)";
    // Each step adds an object and a list, so the JSON is nested about 10000 deep. Code that
    // recursed through it without a limit could run out of stack and take the test process down
    // instead of returning an error.
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) json += R"({"name": "n", "children": [)";
    // The closing brackets mirror the opening ones, which keeps the text well formed. The depth is
    // then the only thing to complain about.
    for (int i = 0; i < depth; ++i) json += "]}";
    json += "]}";
    auto result = loader.BuildFromText(world, "deep.json", json);
    // On failure only the first 200 characters are printed, because a message about so deep a
    // level could be very long.
    EXPECT_NE(std::string::npos, result.error.find("nested deeper than"))
        << result.error.substr(0, 200);
}

TEST_F(LevelLoaderTest, LevelNamesThatCouldLeaveTheFolderAreRefused) {
    // A valid level right outside the levels folder must stay out of reach.
    namespace fs = std::filesystem;
    // The process id keeps runs that happen at the same time out of each other's folder. Leftovers
    // under the same name are removed before use.
    fs::path root =
        fs::path(testing::TempDir()) / ("duskroom_level_names_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "levels" / "a");
    // x.json and a/b.json really exist and are valid levels. If they were missing, a loader that
    // followed the path would fail too, and the test could not tell that from a refusal.
    for (fs::path file :
         {root / "x.json", root / "levels" / "a" / "b.json", root / "levels" / "Ok.json"})
        std::ofstream(file) << R"({"objects": [{"name": "Outside"}]})";
    // This loader shares the registry but points at the temporary folder, and the world is
    // switched over to it for the rest of the test.
    LevelLoader outside(registry, (root / "levels").string());
    world.SetLevelSource(&outside);

    // "../x" and "a/b" lead to real files, and "x/../Ok" would reduce to a level that is allowed.
    // The check therefore has to judge the name as written and not the place it ends up at. The
    // backslash is refused too, although it separates folders only on Windows.
    for (const std::string name :
         {"../x", "a/b", "/etc/passwd", "..", ".", "", "..\\x", ".hidden", "x/../Ok"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LevelLoader::IsValidLevelName(name));
        // The text of the error matters here: "not found" would mean that the loader had already
        // gone looking for the file.
        std::string error = world.LoadLevelNow(name);
        EXPECT_NE(std::string::npos, error.find("not a valid level name")) << error;
    }
    EXPECT_TRUE(world.Roots().empty());
    // Spaces, digits, underscores and hyphens are allowed inside a name, so the rule may not be
    // narrowed to letters.
    for (const std::string name :
         {"StartRoom", "prison", "Hexagons", "Level 2", "corridor_gates-1"})
        EXPECT_TRUE(LevelLoader::IsValidLevelName(name)) << name;
    // A plain name still loads from the same folder, so the refusals above are not the result of a
    // loader that fails at everything.
    EXPECT_EQ("", world.LoadLevelNow("Ok"));
    // The level in the subfolder a is left out, which agrees with names like "a/b" being refused.
    EXPECT_EQ((std::vector<std::string>{"Ok"}),
              outside.LevelNames());  // only the folder's own .json files
    // A failed EXPECT does not leave the test, so this cleanup is still reached after one.
    fs::remove_all(root);
}

TEST_F(LevelLoaderTest, MissingLevelNamesTheFileItLookedFor) {
    auto result = loader.Build(world, "Nowhere");
    // The name is valid but has no file, so this is a different error from a refused name. It
    // gives the path that was tried, which shows a wrong folder as well as a misspelt level.
    EXPECT_EQ(FixtureLevels + "/Nowhere.json: level \"Nowhere\" not found", result.error);
}

}  // namespace
