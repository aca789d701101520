// Authored curves and colour ramps: values between and beyond the keys, slopes made from the
// neighbours or written by hand, and levels that write them well or badly.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Gradient.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/scene/World.h"
#include "tests/engine/level/TextLevels.h"

namespace {

using Engine::AnimationCurve;
using Engine::Gradient;
using Mode = AnimationCurve::TangentMode;

TEST(AnimationCurveTest, LinearCurveIsStraightBetweenKeysAndHoldsItsEndsOutside) {
    AnimationCurve curve({{0, 0, {}, {}}, {1, 2, {}, {}}, {3, -2, {}, {}}}, Mode::Linear);
    struct Case {
        float time, value;
    } cases[] = {{-5, 0}, {0, 0}, {0.25f, 0.5f}, {1, 2}, {2, 0}, {2.5f, -1}, {3, -2}, {7, -2}};
    for (auto c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-6f) << "at " << c.time;
}

TEST(AnimationCurveTest, SmoothCurvePassesThroughItsKeysFlatAtTheEndsAndWithoutKinks) {
    AnimationCurve curve({{0, 0, {}, {}}, {1, 1, {}, {}}, {2, 0, {}, {}}, {4, 1, {}, {}}});
    for (auto& key : curve.Keys()) EXPECT_NEAR(curve.Evaluate(key.time), key.value, 1e-6f);
    // Ease in and out: flat where it starts and ends.
    const float h = 1e-3f;
    // The slope is measured over a small step, so it is not quite zero: the ease 3t² - 2t³ gives
    // about 0.003 for h = 0.001, which the tolerance of 0.01 allows.
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0)) / h, 0.0f, 0.01f);
    EXPECT_NEAR((curve.Evaluate(4) - curve.Evaluate(4 - h)) / h, 0.0f, 0.01f);
    // At an inner key the slope is the same from both sides: the line through its neighbours.
    const float left = (curve.Evaluate(2) - curve.Evaluate(2 - h)) / h;
    const float right = (curve.Evaluate(2 + h) - curve.Evaluate(2)) / h;
    EXPECT_NEAR(left, right, 0.01f);
    // The neighbours of the key at 2 are (1, 1) and (4, 1), both of value 1, so the slope there is
    // 0.
    EXPECT_NEAR(right, (1.0f - 1.0f) / (4.0f - 1.0f), 0.01f);
    // Two keys, smooth: the classic ease, half-way at the middle and symmetric about it.
    AnimationCurve ease({{0, 0, {}, {}}, {1, 1, {}, {}}});
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 1.0f - ease.Evaluate(0.75f), 1e-6f);
    // With flat ends the curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
}

TEST(AnimationCurveTest, WrittenTangentsOverrideTheMadeOnesOnTheirSideOnly) {
    // A straight line written as slopes on a smooth curve: flat ends replaced by slope 1.
    AnimationCurve line({{0, 0, {}, 1.0f}, {1, 1, 1.0f, {}}});
    // With slope 1 at both ends the cubic becomes the line y = t. Without the written slopes, time
    // 0.1 would give 0.028.
    for (float t : {0.1f, 0.5f, 0.9f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6f);
    // Only the outgoing side of key 0 was written, so its incoming side keeps the flat slope made
    // for an end key.
    EXPECT_FLOAT_EQ(line.InSlope(0), 0.0f);
    EXPECT_FLOAT_EQ(line.OutSlope(0), 1.0f);
}

TEST(AnimationCurveTest, DegenerateCurvesGiveFixedValues) {
    // A curve with no keys gives 0, and one with a single key gives that key's value at any time.
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    AnimationCurve single({{2, 5, {}, {}}});
    for (float t : {-1.0f, 2.0f, 9.0f}) EXPECT_EQ(single.Evaluate(t), 5.0f);
    AnimationCurve curve = AnimationCurve::Linear(0, 1, 1, 3);
    // A time that is not a number gives the curve's starting value, 1, and so does not spread into
    // whatever uses the result.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1.0f);
    // Key times must strictly rise: equal times are refused just as falling ones are, when the
    // curve is built.
    EXPECT_THROW(AnimationCurve({{1, 0, {}, {}}, {1, 1, {}, {}}}), std::invalid_argument);
    EXPECT_THROW(AnimationCurve({{1, 0, {}, {}}, {0, 1, {}, {}}}), std::invalid_argument);
}

TEST(GradientTest, BlendsBetweenKeysAndHoldsTheEndColours) {
    // Alpha is blended like the other channels: at 0.75, half-way from opaque green to transparent
    // blue, each of green, blue and alpha is 0.5.
    Gradient ramp({{0.0f, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1.0f, {0, 0, 1, 0}}});
    struct Case {
        float time;
        glm::vec4 color;
    } cases[] = {{-3, {1, 0, 0, 1}},
                 {0, {1, 0, 0, 1}},
                 {0.25f, {0.5f, 0.5f, 0, 1}},
                 {0.5f, {0, 1, 0, 1}},
                 {0.75f, {0, 0.5f, 0.5f, 0.5f}},
                 {1, {0, 0, 1, 0}},
                 {4, {0, 0, 1, 0}}};
    for (auto& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(ramp.Evaluate(c.time)[i], c.color[i], 1e-6f) << "at " << c.time;
    // A ramp with no keys gives opaque white, where a curve with no keys gives 0.
    EXPECT_EQ(Gradient().Evaluate(0.5f), glm::vec4(1.0f));
    EXPECT_THROW(Gradient({{0.5f, {}}, {0.5f, {}}}), std::invalid_argument);
}

// A component that only holds authored curves, to read them from level text.
class CurveHolder : public Engine::Component {
public:
    // These strings are the field names that level text must use, so renaming one means changing
    // the JSON in the tests below.
    static void Describe(Engine::FieldList<CurveHolder>& f) {
        f.Field("_curve", &CurveHolder::_curve).Field("_ramp", &CurveHolder::_ramp);
    }
    AnimationCurve _curve;
    Gradient _ramp;
};

class CurveFieldTest : public testing::Test {
protected:
    // The component type has to be registered before a level that names it is loaded. The members,
    // `levels` included, are already built when this body runs.
    CurveFieldTest() {
        registry.Register<CurveHolder>("CurveHolder");
        world.SetLevelSource(&levels);
    }
    // Wraps the fields in a level with one object and loads it at once. The result is the error
    // text, empty on success. Each call replaces the text stored under "Sky", so one test can load
    // several versions.
    std::string Load(const std::string& fields) {
        levels.texts["Sky"] = LevelTest::LevelOf(
            {R"({ "name": "Sky", "components": [ { "type": "CurveHolder", "fields": )" + fields +
             " } ] }"});
        return world.LoadLevelNow("Sky");
    }
    // The object and its component are looked up anew on each call, so after a second Load this
    // gives the new one. Neither lookup is checked for null: call it only after a Load that
    // succeeded.
    CurveHolder& Holder() { return *world.Find("Sky")->GetComponent<CurveHolder>(); }

    Engine::ComponentRegistry registry;
    Engine::World world;
    LevelTest::TextLevels levels{registry};
};

TEST_F(CurveFieldTest, LevelsWriteCurvesAndRampsAsKeyLists) {
    // A curve or ramp may be a bare list of keys or an object with a "keys" list. This load uses
    // the object for the curve and the list for the ramp; the next one swaps them.
    ASSERT_EQ(Load(R"({ "_curve": { "tangents": "Linear", "keys": [ { "time": 0, "value": 0 },
                                    { "time": 2, "value": 4, "inTangent": 2 } ] },
                        "_ramp": [ { "time": 0, "color": "#000000" }, { "time": 1, "color": [1, 1, 1, 1] } ] })"),
              "");
    EXPECT_EQ(Holder()._curve.Mode(), Mode::Linear);
    // The line rises by 4 over 2 units of time, so its slope is 2, the same as the written
    // incoming slope, and time 1 gives 2.
    EXPECT_NEAR(Holder()._curve.Evaluate(1), 2.0f, 1e-6f);
    EXPECT_NEAR(Holder()._ramp.Evaluate(0.5f).g, 0.5f, 1e-6f);

    ASSERT_EQ(Load(R"({ "_curve": [ { "time": 0, "value": 1 }, { "time": 1, "value": 3 } ],
                        "_ramp": { "keys": [ { "time": 0, "color": "#FF0000" } ] } })"),
              "");
    // A bare list has no place for "tangents", so the curve is Smooth; its ease from 1 to 3 still
    // passes through 2 half-way.
    EXPECT_EQ(Holder()._curve.Mode(), Mode::Smooth);
    EXPECT_NEAR(Holder()._curve.Evaluate(0.5f), 2.0f, 1e-6f);
    // A single colour key holds for the whole ramp, and a six-digit colour gets an alpha of 1.
    EXPECT_EQ(Holder()._ramp.Evaluate(0.7f), glm::vec4(1, 0, 0, 1));
}

// The path follows the form used in the text: "_curve[1]" for a bare list, "_curve.keys[0]" for an
// object. An error in the order of times names the later key of the pair.
TEST_F(CurveFieldTest, BadCurvesAndRampsNameTheFieldAndTheKey) {
    struct Case {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"({ "_curve": [ { "time": 0, "value": 0 }, { "time": 0, "value": 1 } ] })",
         R"(field "_curve[1]": key times must increase)"},
        {R"({ "_curve": { "keys": [ { "time": 0 } ] } })",
         R"(field "_curve.keys[0]": a curve key needs "value")"},
        {R"({ "_curve": { "keys": [ { "time": 0, "value": 0, "slope": 1 } ] } })",
         R"(field "_curve.keys[0].slope": unknown field of a curve key)"},
        {R"({ "_curve": { "tangents": "Wavy", "keys": [] } })",
         R"(field "_curve.tangents": unknown value "Wavy")"},
        {R"({ "_curve": { "points": [] } })", R"(field "_curve.points": unknown field of a curve)"},
        {R"({ "_curve": 3 })", R"(field "_curve": expected a list of curve keys, got an integer)"},
        {R"({ "_ramp": [ { "time": 0, "color": "red" } ] })",
         R"(field "_ramp[0].color": expected a colour)"},
        {R"({ "_ramp": [ { "time": 1, "color": "#FFFFFF" }, { "time": 0.5, "color": "#000000" } ] })",
         R"(field "_ramp[1]": key times must increase)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string error = Load(c.fields);
        // If a bad level loaded without complaint, the error would be empty, both searches would
        // find nothing and the case would fail.
        EXPECT_NE(error.find("Sky.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
