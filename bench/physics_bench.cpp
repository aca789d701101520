// The character's step in a furnished room and the object selector's ray casts, on the real
// Bullet collision world. The character step must not allocate: every operator new made while
// the step runs is counted and reported as allocs/step.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <random>

#include "bench/support/CountingAllocator.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletAllocations.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/GroundDetector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "game/character/SimpleCharacterController.h"

namespace {

using namespace Engine;

// A 40 x 40 room: floor, four walls, and 195 crates, pillars, balls and steps scattered about
// (200 colliders), some on the interaction layer 7.
struct Room {
    // Members are destroyed in reverse order, so the physics and input systems go before the world
    // they were added to.
    World world;
    InputSystem input;
    PhysicsWorld physics;
    // The fixed seed repeats the layout from run to run. SelectorRaycasts goes on drawing from
    // this generator, so an extra draw in the constructor also changes its rays.
    std::mt19937 random{12345};

    Room() {
        world.AddSystem(&input);
        world.AddSystem(&physics);
        // Positions are box centres: a floor 1 thick at y = -0.5 has its top at 0, and a wall 1
        // thick at 20.5 has its inner face at 20, on the floor's edge.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 0);
        Box("North", {0, 2, 20.5f}, {42, 4, 1}, 0);
        Box("South", {0, 2, -20.5f}, {42, 4, 1}, 0);
        Box("East", {20.5f, 2, 0}, {1, 4, 42}, 0);
        Box("West", {-20.5f, 2, 0}, {1, 4, 42}, 0);
        std::uniform_real_distribution<float> place(-18, 18), size(0.2f, 1.5f), turn(0, 360);
        for (int i = 0; i < 195; ++i) {
            glm::vec3 at(place(random), 0, place(random));
            // Moving x alone is enough: x lies between -3 and 3 here, so it ends between 3 and 9,
            // still inside the walls. (1, 1) becomes (7, 1).
            if (glm::length(glm::vec2(at.x, at.z)) < 3.0f) at.x += 6.0f;  // keep the start clear
            int layer = i % 3 == 0 ? 7 : 0;
            if (i % 5 == 0) {
                SceneObject& o = world.CreateObject("Ball");
                o.SetLayer(layer);
                // With radii from 0.1 to 0.75 and the centre at y = 1, every ball hangs clear of
                // the floor.
                o.GetTransform().SetPosition(at + glm::vec3(0, 1, 0));
                o.AddComponent<SphereCollider>().SetRadius(size(random) * 0.5f);
            } else {
                // Every fourth index gives a slab 0.25 high, the steps; other crates are 0.4 to 3
                // high.
                glm::vec3 s(size(random), i % 4 == 0 ? 0.25f : size(random) * 2, size(random));
                SceneObject& o = Box("Crate", at + glm::vec3(0, s.y * 0.5f, 0), s, layer);
                // A turn about y alone keeps the crate's bottom flat on the floor.
                o.GetTransform().SetRotation(Math::Euler(0, turn(random), 0));
            }
        }
        // Crates are turned after their colliders are added, and SelectorRaycasts casts without
        // stepping the world, so the final poses have to reach physics here.
        physics.SyncTransforms();
    }
    SceneObject& Box(const char* name, glm::vec3 at, glm::vec3 size, int layer) {
        SceneObject& o = world.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
};

void CharacterStep(benchmark::State& state) {
    Room room;
    SceneObject& camera = room.world.CreateObject("Camera");
    // The controller is handed its mover, detector and joystick below, but not the camera, which
    // only carries this tag.
    camera.SetTag("MainCamera");
    auto& joystick = room.world.CreateObject("Controls").AddComponent<Joystick>();
    SceneObject& player = room.world.CreateObject("Player");
    player.GetTransform().SetPosition({0, 0.02f, 0});
    auto& mover = player.AddComponent<CapsuleMover>();
    auto& detector = player.AddComponent<GroundDetector>();
    player.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
    auto& controller = player.AddComponent<Game::Character::SimpleCharacterController>();
    controller.mover = mover.GetRefAs<CapsuleMover>();
    controller.groundDetector = detector.GetRefAs<GroundDetector>();
    controller.SetJoystick(joystick.GetRefAs<Joystick>());
    // Walk forward and turn the camera slowly, so the walk sweeps the room and meets obstacles.
    room.input.KeyEvent(KeyCode::W, true);
    // The world is stepped only here, with W already down; after this the loops call the
    // controller directly, so the other systems' work stays out of the timing.
    room.world.Step(1.0 / 60.0);
    room.world.Step(1.0 / 60.0);
    float yaw = 0.0f;
    // One lap first, so Bullet's reused query stacks have grown to their working size.
    for (int i = 0; i < 600; ++i) {
        // At 0.7 degrees a step, 600 steps turn 420 degrees, so the warm-up walk faces every
        // direction.
        yaw += 0.7f;
        camera.GetTransform().SetRotation(Math::Euler(0, yaw, 0));
        controller.OnUpdate();
    }
    player.GetTransform().SetPosition({0, 0.02f, 0});
    long long steps = 0;
    long long allocations = 0;
    int64_t bulletAllocations = 0;
    for (auto _ : state) {
        yaw += 0.7f;
        camera.GetTransform().SetRotation(Math::Euler(0, yaw, 0));
        // Both counters are read after the camera has turned, so only the controller's own
        // allocations are counted, though the turn is still timed.
        long long before = Bench::AllocationCount();
        int64_t bulletBefore = BulletAllocationCount();
        controller.OnUpdate();
        allocations += Bench::AllocationCount() - before;
        bulletAllocations += BulletAllocationCount() - bulletBefore;
        ++steps;
        // The yaw is not reset with the position: each lap starts 60 degrees further round than
        // the last, so six laps pass before the headings repeat.
        if (steps % 600 == 0) player.GetTransform().SetPosition({0, 0.02f, 0});
        benchmark::DoNotOptimize(player.GetTransform().Position());
    }
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(steps));
    state.counters["bullet allocs/step"] =
        benchmark::Counter(static_cast<double>(bulletAllocations) / static_cast<double>(steps));
    state.counters["colliders"] = static_cast<double>(room.physics.ColliderCount());
}
BENCHMARK(CharacterStep);

void SelectorRaycasts(benchmark::State& state) {
    Room room;
    std::uniform_real_distribution<float> place(-18, 18), height(0.5f, 2.0f), angle(0, 360),
        pitch(-30, 30);
    // The rays are made ahead, which keeps the random draws and rotations out of the timed loop.
    std::vector<glm::vec3> origins, directions;
    for (int i = 0; i < 10000; ++i) {
        origins.emplace_back(place(room.random), height(room.random), place(room.random));
        directions.push_back(Math::Euler(pitch(room.random), angle(room.random), 0) *
                             Math::Forward);
    }
    long long hits = 0;
    long long before = Bench::AllocationCount();
    int64_t bulletBefore = BulletAllocationCount();
    for (auto _ : state) {
        RaycastHit hit;
        // One iteration is the whole batch. The mask 128 is 1 << 7, the bit of the layer Room
        // gives to every third object.
        for (int i = 0; i < 10000; ++i)
            if (room.physics.Raycast(origins[i], directions[i], 2.0f, 128u, hit)) ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    // Dividing by iterations gives the count per batch of 10,000 casts, with operator new and
    // Bullet's allocator added together.
    state.counters["allocs/10k"] =
        benchmark::Counter(static_cast<double>(Bench::AllocationCount() - before +
                                               (BulletAllocationCount() - bulletBefore)) /
                           static_cast<double>(state.iterations()));
    // This is a fraction from 0 to 1: 1,500 hits over 5 iterations is 1,500 / 50,000 = 0.03.
    state.counters["hit rate"] = benchmark::Counter(
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * 10000.0));
}
BENCHMARK(SelectorRaycasts)->Unit(benchmark::kMillisecond);

void PhysicsStepWithTriggers(benchmark::State& state) {
    Room room;
    // The zones stand in a row from x = -15 to 12, 2 wide with gaps of 1, and overlap whatever the
    // room has there.
    for (int i = 0; i < 10; ++i) {
        SceneObject& zone = room.Box("Zone", {i * 3.0f - 15.0f, 1, 0}, {2, 2, 2}, 0);
        zone.GetComponent<BoxCollider>()->SetTrigger(true);
    }
    // One step before counting takes in the new triggers; nothing moves afterwards, so the loop
    // measures a settled world.
    room.physics.Simulate(1.0f / 60.0f);
    long long before = Bench::AllocationCount();
    int64_t bulletBefore = BulletAllocationCount();
    for (auto _ : state) room.physics.Simulate(1.0f / 60.0f);
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(Bench::AllocationCount() - before +
                                               (BulletAllocationCount() - bulletBefore)) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(PhysicsStepWithTriggers);

}  // namespace

int main(int argc, char** argv) {
    // Before any physics world: Bullet's own allocations are counted too.
    Engine::TrackBulletAllocations();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything left is a mistake and ends the
    // program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
