#pragma once
// A shipped level from levels/, in a world set up as the game's own run sets it up headless
// (input, physics, loopback sound, the pointer, visibility through the null renderer, the real
// assets, a settings store in a scratch folder), played by scripted input: the W key walks, the
// camera's angles are set as a drag on the pad would set them, E uses what is in view.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/Language.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/GameComponents.h"
#include "game/character/OrbitingCamera.h"
#include "game/interaction/ActiveObjectSelector.h"
#include "game/interaction/Progress.h"
#include "game/menu/GameSettings.h"
#include "game/story/StoryTeller.h"
#include "tests/engine/settings/TempDir.h"

namespace LevelsTest {

using ElementType = Core::Model::ElementType;
using ReplyId = StoryConfig::ReplyId;

class ShippedLevelFixture : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 30.0;

    ShippedLevelFixture()
        : settings(Engine::Settings::PathIn(userDir.Path().string())),
          settingsScope(&settings),
          assets(DUSKROOM_SOURCE_DIR "/assets"),
          loader(registry, DUSKROOM_SOURCE_DIR "/levels"),
          render(nullBackend) {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        Engine::AudioClip::RegisterKind(assets);
        Game::RegisterAssetKinds(assets);
        Engine::RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
        loader.SetAssets(&assets);
        Core::Language::Switch(false);
        world.AddSystem(&input);
        world.AddSystem(&physics);
        world.AddSystem(&audio);
        world.AddSystem(&pointer);
        world.AddSystem(&render);
        world.SetLevelSource(&loader);
        world.levelLoaded.push_back([this](const std::string& name) { loads.push_back(name); });
        input.SetScreen({1280, 720}, 96);
    }

    void Open(const std::string& level) {
        ASSERT_EQ(world.LoadLevelNow(level), "");
        if (Engine::SceneObject* p = world.Find("Player")) player = p->GetRef();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(Frame);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::ceil(s / Frame))); }
    // Steps until `done` holds; false (and a failure) when `limit` seconds pass first.
    bool Until(const std::function<bool()>& done, double limit, const std::string& what) {
        for (double t = 0; t <= limit; t += Frame) {
            if (done()) return true;
            world.Step(Frame);
        }
        ADD_FAILURE() << what << ": not within " << limit << " s";
        return false;
    }

    Engine::SceneObject& Object(const std::string& path) {
        Engine::SceneObject* o = world.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    glm::vec3 At(const std::string& path) { return Object(path).GetTransform().Position(); }
    // The player wherever it hangs (a lift takes it as its child while aboard).
    Engine::SceneObject& Player() {
        if (!player) throw std::runtime_error("no player in this level");
        return *player;
    }
    glm::vec3 PlayerAt() { return Player().GetTransform().Position(); }
    glm::vec3 EyeAt() {
        for (const auto& child : Player().Children())
            if (child->Name() == "Head") return child->GetTransform().Position();
        return PlayerAt() + glm::vec3(0, 1.6f, 0);
    }
    Game::Character::OrbitingCamera& Orbit() {
        return *Object("Eye").GetComponent<Game::Character::OrbitingCamera>();
    }

    // Turns the camera to look at a world point from the eye (as a drag on the pad would).
    void LookAt(const glm::vec3& point) {
        const glm::vec3 eye = EyeAt();
        const glm::vec3 d = point - eye;
        Orbit().yRot = glm::degrees(std::atan2(d.x, d.z));
        Orbit().xRot = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    }
    void LookAt(const std::string& path) { LookAt(At(path)); }
    // Walks (W held, the camera turned toward the point each frame) until within `near` metres
    // in the ground plane; false when `limit` seconds pass first.
    bool WalkTo(float x, float z, float near = 0.3f, double limit = 20.0) {
        input.KeyEvent(Engine::KeyCode::W, true);
        bool reached = false;
        for (double t = 0; t <= limit; t += Frame) {
            if (!player) break;  // the walk led into the next level
            const glm::vec3 p = PlayerAt();
            const glm::vec2 d(x - p.x, z - p.z);
            if (glm::length(d) < near) {
                reached = true;
                break;
            }
            Orbit().yRot = glm::degrees(std::atan2(d.x, d.y));
            Orbit().xRot = 10.0f;
            world.Step(Frame);
        }
        input.KeyEvent(Engine::KeyCode::W, false);
        world.Step(Frame);
        return reached;
    }
    // Looks at the object and presses E for one frame, then lets a few frames pass.
    void Use(const std::string& path) {
        LookAt(path);
        Frames(2);
        if (std::getenv("LEVELS_DEBUG")) {
            auto* sel = Player().GetComponent<Game::ActiveObjectSelector>();
            auto* hit = sel ? sel->SelectedObject() : nullptr;
            std::printf("use %s: in view %s\n", path.c_str(),
                        hit ? hit->Path().c_str() : "(nothing)");
        }
        input.KeyEvent(Engine::KeyCode::E, true);
        world.Step(Frame);
        input.KeyEvent(Engine::KeyCode::E, false);
        Frames(3);
    }

    bool Spoken(ReplyId reply) {
        return Game::Story::StoryTeller::HasInstance() &&
               Game::Story::StoryTeller::Instance().HasPlayed(reply);
    }
    std::vector<std::string> Faults() {
        std::vector<std::string> out;
        for (const auto& e : capture->entries)
            if (e.level == Engine::LogLevel::Error || e.level == Engine::LogLevel::Exception)
                out.push_back(e.text);
        return out;
    }

    SettingsTest::TempDir userDir;
    Engine::Settings settings;
    Game::GameSettings::Scope settingsScope;
    Engine::ScopedCapture capture;
    Engine::AssetCache assets;
    Engine::ComponentRegistry registry;
    Engine::LevelLoader loader;
    Engine::World world;
    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
    Engine::UiPointerSystem pointer;
    Engine::NullRenderBackend nullBackend;
    Engine::RenderSystem render;
    std::vector<std::string> loads;
    Engine::Ref<Engine::SceneObject> player;
};

}  // namespace LevelsTest
