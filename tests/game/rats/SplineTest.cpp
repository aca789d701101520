// Paths through markers: the curve they make, how many samples, the moving end, and the
// spreading of evaluations over frames.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/rats/Spline.h"
#include "tests/engine/level/TextLevels.h"

using Game::Rats::Spline;

namespace {

// Reads the end of a path in its own update, as a rat would.
class PathReader : public Engine::Component {
public:
    // Makes the reference settable from level text under the key "_path", which the reader test
    // uses to name the path object.
    static void Describe(Engine::FieldList<PathReader>& f) { f.Field("_path", &PathReader::_path); }
    // One entry for each update, so seen[0] is what the reader found in its first frame.
    std::vector<glm::vec3> seen;
    // back() needs a non-empty array. That holds before the path's first evaluation too, as the
    // samples are sized at load and start as zeros.
    void OnUpdate() override { seen.push_back(_path->Results().back()); }

private:
    Engine::Ref<Spline> _path;
};

// std::to_string writes six decimals, so whole-numbered markers come through the text exactly and
// can be compared with ==.
std::string Vec(glm::vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

// A spline object with markers at `markers`; `fields` is the inside of its "fields" object.
std::string SplineObject(const std::string& name, const std::vector<glm::vec3>& markers,
                         const std::string& fields = "") {
    // Markers become children named M0, M1 and so on, in curve order; tests reach them by paths
    // such as "Path/M1". An empty list gives an empty children array.
    std::string children;
    for (std::size_t i = 0; i < markers.size(); ++i)
        children += std::string(i ? ", " : "") + R"({ "name": "M)" + std::to_string(i) +
                    R"(", "position": )" + Vec(markers[i]) + " }";
    // With no `fields` the component gets an empty object and keeps its defaults, among them the
    // sample count.
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "Spline", "fields": { )" +
           fields + R"( } } ], "children": [ )" + children + " ] }";
}

// Each test writes a level called "Paths" from object strings, loads it, steps the world and reads
// the samples back. The registry is declared before the text source because that source is built
// from it and members are constructed in declaration order.
class SplineTest : public ::testing::Test {
protected:
    // The types must be registered before a level is loaded, as the level text names components by
    // these strings. PathReader exists for these tests alone, so it is added by hand.
    SplineTest() {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        registry.Register<PathReader>("PathReader");
        world.SetLevelSource(&level);
    }

    // Returns the loader's message, empty on success, for tests that expect a refusal. Each call
    // replaces the text of "Paths", so one test can load several levels in turn.
    std::string TryLoad(const std::vector<std::string>& objects) {
        level.texts["Paths"] = LevelTest::LevelOf(objects);
        return world.LoadLevelNow("Paths");
    }
    // The assertion leaves only this helper: after a failed load the test is marked as failed, but
    // the caller runs on.
    void Load(const std::vector<std::string>& objects) {
        std::string error = TryLoad(objects);
        ASSERT_EQ(error, "") << level.texts["Paths"];
    }
    // The object must exist and carry a Spline, since both pointers are dereferenced unchecked.
    Spline& Path(const std::string& name) { return *world.Find(name)->GetComponent<Spline>(); }
    Engine::Transform& At(const std::string& path) { return world.Find(path)->GetTransform(); }
    // What matters here is one frame per call, because paths choose their evaluations by frame
    // number; the length of the frame is not tested.
    void Step() { world.Step(1.0 / 60.0); }

    Engine::ComponentRegistry registry;
    Engine::World world;
    LevelTest::TextLevels level{registry};
    Engine::ScopedCapture capture;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what,
                float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The Bezier curve in Bernstein form, computed independently of De Casteljau's construction.
glm::vec3 Bernstein(const std::vector<glm::vec3>& points, float t) {
    // The degree is one less than the number of points. With no points n is -1, the loop is
    // skipped and the sum stays zero.
    const int n = static_cast<int>(points.size()) - 1;
    glm::vec3 sum(0.0f);
    double binomial = 1.0;
    for (int k = 0; k <= n; ++k) {
        // std::pow(0, 0) is 1, so t = 0 leaves just the first point and t = 1 just the last.
        sum += points[static_cast<std::size_t>(k)] *
               static_cast<float>(binomial * std::pow(t, k) * std::pow(1.0 - t, n - k));
        // Steps from one binomial coefficient to the next without factorials: for n = 4 the
        // weights run 1, 4, 6, 4, 1.
        binomial = binomial * (n - k) / (k + 1);
    }
    return sum;
}

TEST_F(SplineTest, ThreeMarkersMakeTheQuadraticCurveThroughTheEnds) {
    const glm::vec3 a(0, 0, 0), b(2, 4, 0), c(4, 0, 2);
    Load({SplineObject("Path", {a, b, c}, R"("_fragments": 3)")});
    Step();
    const auto& results = Path("Path").Results();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], a) << "the first marker exactly";
    // At t = 0.5 the weights are 1/4, 1/2 and 1/4, which gives (2, 2, 0.5) here.
    ExpectNear(results[1], (a + 2.0f * b + c) / 4.0f, "the middle sample");
    EXPECT_EQ(results[2], c) << "the last marker exactly";
}

TEST_F(SplineTest, FollowsTheBezierCurveOfAllMarkersAndBendsSmoothly) {
    const std::vector<glm::vec3> markers{{0, 0, 0}, {3, 0, 6}, {8, 1, 5}, {9, 0, -2}, {14, 0, 0}};
    // 31 samples make 30 equal steps of t, so sample i lies at t = i / 30.
    Load({SplineObject("Path", markers, R"("_fragments": 31)")});
    Step();
    const auto& results = Path("Path").Results();
    ASSERT_EQ(results.size(), 31u);
    for (std::size_t i = 0; i < results.size(); ++i)
        ExpectNear(results[i], Bernstein(markers, static_cast<float>(i) / 30.0f),
                   "sample " + std::to_string(i));
    // No kinks: neighbouring segments turn by a few degrees only.
    for (std::size_t i = 1; i + 1 < results.size(); ++i)
        EXPECT_LT(Engine::Math::Angle(results[i] - results[i - 1], results[i + 1] - results[i]),
                  15.0f)
            << "at sample " << i;
    // Inner markers pull the curve without lying on it.
    for (std::size_t i = 1; i + 1 < markers.size(); ++i)
        for (const glm::vec3& r : results) EXPECT_GT(glm::length(r - markers[i]), 0.1f);
}

TEST_F(SplineTest, TheSampleCountIsTheAuthoredOneWithBothEndsIncluded) {
    struct Case {
        std::string fields;
        std::vector<glm::vec3> markers;
        std::vector<glm::vec3> expected;
    };
    // Two samples are just the ends, so the middle marker leaves no trace. Five samples step t by
    // 0.25, which moves (2, 0, 1) each time along the straight line. A single marker is a curve of
    // one point, repeated for each sample.
    const std::vector<Case> cases{
        {R"("_fragments": 2)", {{1, 0, 0}, {5, 5, 5}, {9, 0, 0}}, {{1, 0, 0}, {9, 0, 0}}},
        {R"("_fragments": 5)",
         {{0, 0, 0}, {8, 0, 4}},
         {{0, 0, 0}, {2, 0, 1}, {4, 0, 2}, {6, 0, 3}, {8, 0, 4}}},
        {R"("_fragments": 4)", {{3, 2, 1}}, {{3, 2, 1}, {3, 2, 1}, {3, 2, 1}, {3, 2, 1}}},
    };
    for (const Case& c : cases) {
        Load({SplineObject("Path", c.markers, c.fields)});
        Step();
        const auto& results = Path("Path").Results();
        ASSERT_EQ(results.size(), c.expected.size()) << c.fields;
        for (std::size_t i = 0; i < results.size(); ++i)
            ExpectNear(results[i], c.expected[i], c.fields + " sample " + std::to_string(i));
    }
    // No step is taken before the check: the array has its full size as soon as the level is
    // loaded.
    Load({SplineObject("Path", {{0, 0, 0}, {1, 0, 0}})});
    EXPECT_EQ(Path("Path").Results().size(), 15u) << "15 samples unless authored";
}

TEST_F(SplineTest, ASampleCountBelowTwoOrBeyondUseIsRefusedNamingTheField) {
    // 1 and 10001 sit just outside the accepted range. The last value still fits a 32-bit int, so
    // it is the range check that has to refuse it.
    for (const char* count : {"1", "0", "-3", "10001", "2000000000"}) {
        std::string error =
            TryLoad({SplineObject("Path", {{0, 0, 0}}, std::string(R"("_fragments": )") + count)});
        // The message must lead a level author to the spot: file, object, component and field, and
        // then the value that was refused.
        EXPECT_NE(error.find(R"(Paths.json: object "Path", component Spline, field "_fragments")"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("takes 2 to 10000 samples, got " + std::string(count)),
                  std::string::npos)
            << error;
    }
}

TEST_F(SplineTest, EndsAboveAMovingTargetAndFollowsIt) {
    // The target's position plus the offset acts as a third control point after the two markers.
    Load({R"({ "name": "Player", "position": [10, 0, 10] })",
          SplineObject("Path", {{0, 0, 0}, {5, 0, 0}},
                       R"("_endTarget": "Player", "_targetOffset": [0, 1, 0], "_fragments": 9)")});
    Step();
    const auto& results = Path("Path").Results();
    ASSERT_EQ(results.size(), 9u);
    EXPECT_EQ(results.front(), glm::vec3(0, 0, 0));
    EXPECT_EQ(results.back(), glm::vec3(10, 1, 10)) << "one unit above the target";
    // A copy, because `results` refers to the path's own array, which the next step overwrites.
    const glm::vec3 middleBefore = results[4];
    At("Player").SetPosition({-4, 2, 6});
    Step();
    EXPECT_EQ(results.back(), glm::vec3(-4, 3, 6)) << "the end follows the target";
    // Sample 4 of 9 lies at t = 0.5. With the end now at (-4, 3, 6) it comes to (1.5, 0.75, 1.5).
    ExpectNear(results[4], Bernstein({{0, 0, 0}, {5, 0, 0}, {-4, 3, 6}}, 0.5f),
               "the bend follows too");
    EXPECT_NE(results[4], middleBefore);
    EXPECT_EQ(world.Find("Path")->Children().size(), 2u) << "the target is not made a child";
}

TEST_F(SplineTest, HoldsZerosUntilItsFirstUpdateAndKeepsItsArray) {
    // The reader comes first in the level, so it updates before the path in every frame.
    Load(
        {R"({ "name": "Rat", "components": [ { "type": "PathReader", "fields": { "_path": "Path" } } ] })",
         SplineObject("Path", {{1, 0, 0}, {4, 0, 2}})});
    const Spline& path = Path("Path");
    const std::vector<glm::vec3>* array = &path.Results();
    for (const glm::vec3& r : path.Results()) EXPECT_EQ(r, glm::vec3(0.0f));
    Step();
    Step();
    auto& reader = *world.Find("Rat")->GetComponent<PathReader>();
    ASSERT_EQ(reader.seen.size(), 2u);
    // The reader runs ahead of the path in each frame, so it sees the samples of the frame before:
    // zeros first, then the end from frame 1.
    EXPECT_EQ(reader.seen[0], glm::vec3(0.0f)) << "read before the path's first evaluation";
    EXPECT_EQ(reader.seen[1], glm::vec3(4, 0, 2));
    EXPECT_EQ(&path.Results(), array);
    EXPECT_EQ(path.Results().data(), array->data()) << "refilled in place";
}

TEST_F(SplineTest, SeesMarkersMoveButNotMarkersAdded) {
    Load({SplineObject("Path", {{0, 0, 0}, {2, 0, 0}}, R"("_fragments": 3)")});
    Step();
    At("Path/M1").SetPosition({2, 6, 0});
    // Added after the path's first update. Were the children listed anew, the curve would end at
    // (50, 50, 50) and its middle would leave the line.
    Engine::SceneObject& extra = world.CreateObject("Late", world.Find("Path"));
    extra.GetTransform().SetPosition({50, 50, 50});
    Step();
    const auto& results = Path("Path").Results();
    EXPECT_EQ(results.back(), glm::vec3(2, 6, 0)) << "the moved marker is read again";
    ExpectNear(results[1], {1, 3, 0}, "still a straight line of two markers");
}

TEST_F(SplineTest, AMarkerDestroyedLaterKeepsItsLastPlace) {
    Load({R"({ "name": "Player", "position": [6, 0, 0] })",
          SplineObject("Path", {{0, 0, 0}},
                       R"("_endTarget": "Player", "_targetOffset": [0, 1, 0], "_fragments": 3)")});
    Step();
    world.Destroy(*world.Find("Player"));
    // Several frames, so that an offset added again at each evaluation would show as an end above
    // y = 1.
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(Path("Path").Results().back(), glm::vec3(6, 1, 0))
        << "the offset is added once to the last known place";
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Exception, ""));
}

TEST_F(SplineTest, WithoutMarkersTheSamplesStayZero) {
    Load({SplineObject("Path", {}, R"("_fragments": 4)")});
    Step();
    Step();
    const auto& results = Path("Path").Results();
    // With no control points there is nothing to evaluate: the array keeps its authored size, and
    // the level gets a warning instead of an exception.
    ASSERT_EQ(results.size(), 4u);
    for (const glm::vec3& r : results) EXPECT_EQ(r, glm::vec3(0.0f));
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Warning, "Path:Spline: no markers"));
    EXPECT_FALSE(capture->Contains(Engine::LogLevel::Exception, ""));
}

TEST_F(SplineTest, SlotsAreTakenInStartOrderAndWrapAfterTwenty) {
    std::vector<std::string> objects;
    for (int i = 0; i < 21; ++i)
        objects.push_back(SplineObject("P" + std::to_string(i), {{0, 0, 0}}));
    Load(objects);
    Step();
    // P0 to P19 take slots 0 to 19, and P20 shares slot 0 with P0.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(Path("P" + std::to_string(i)).Slot(), i % 20) << i;
    // The count runs on over levels: the next level's first spline takes the next slot.
    Load({SplineObject("Next", {{0, 0, 0}})});
    Step();
    // 21 splines started before this one, and 21 % 20 = 1.
    EXPECT_EQ(Path("Next").Slot(), 1);
}

TEST_F(SplineTest, ASplineInSlotKEvaluatesOnFramesThatAreMultiplesOfK) {
    Load({SplineObject("P0", {{0, 0, 0}}), SplineObject("P1", {{0, 0, 0}}),
          SplineObject("P2", {{0, 0, 0}}), SplineObject("P3", {{0, 0, 0}})});
    // Frame k moves every marker to x = k; a path shows the frame of its latest evaluation.
    std::vector<std::vector<float>> shown(4);
    for (int frame = 1; frame <= 7; ++frame) {
        // The markers move before the step, so an evaluation in this frame picks up this frame's
        // number, while a path that skips the frame goes on showing an older one.
        for (int p = 0; p < 4; ++p)
            At("P" + std::to_string(p) + "/M0").SetPosition({float(frame), 0, 0});
        Step();
        // The schedule goes by the clock's frame number, so the expected lists hold only while the
        // loop counter matches it.
        ASSERT_EQ(world.Clock().FrameCount(), static_cast<uint64_t>(frame));
        for (int p = 0; p < 4; ++p)
            shown[static_cast<std::size_t>(p)].push_back(
                Path("P" + std::to_string(p)).Results()[0].x);
    }
    EXPECT_EQ(shown[0], (std::vector<float>{1, 2, 3, 4, 5, 6, 7})) << "slot 0: every frame";
    EXPECT_EQ(shown[1], (std::vector<float>{1, 2, 3, 4, 5, 6, 7})) << "slot 1: every frame";
    // Slot 2 evaluates on frames 1, 2, 4 and 6; frame 3 therefore still shows 2.
    EXPECT_EQ(shown[2], (std::vector<float>{1, 2, 2, 4, 4, 6, 6}))
        << "slot 2: first update, then even frames";
    // Frame 1 counts as the first update although it is no multiple of 3. After it come frames 3
    // and 6, so frames 4 and 5 show 3 and frame 7 shows 6.
    EXPECT_EQ(shown[3], (std::vector<float>{1, 1, 3, 3, 3, 6, 6}))
        << "slot 3: first update, then every third";
}

}  // namespace
