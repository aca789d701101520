#pragma once
// The fixture the drawing tests build on: a world whose render system draws into the shared
// offscreen window, and a shot of what one step of it draws.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/scene/World.h"
#include "tests/engine/render/OffscreenWindow.h"

namespace RenderTest {

class OffscreenScene : public testing::Test {
protected:
    // Makes the backend and adds its render system to the world. Call it from SetUp once the
    // assets root is set, then return when IsSkipped() or HasFatalFailure(): without offscreen
    // drawing the test is skipped (failed where CI requires it).
    void StartDrawing() {
        std::string error;
        Engine::Window* window = SharedOffscreenWindow(error);
        DUSKROOM_SKIP_UNLESS_OFFSCREEN(window, error)
        // From here on a failure is ours (a shader that does not build), never a reason to skip.
        _backend =
            Engine::GlesRenderBackend::Create([window] { return window->DrawableSize(); }, error);
        ASSERT_NE(_backend, nullptr) << error;
        _render = std::make_unique<Engine::RenderSystem>(*_backend);
        _world.AddSystem(_render.get());
        std::filesystem::create_directories(_shots);
    }

    void TearDown() override {
        if (_render) _world.RemoveSystem(_render.get());
    }

    // Steps the world one frame and reads back the image it drew, kept in _shots as `name`.
    Engine::Image Shoot(const std::string& name) {
        _world.Step(1.0 / 60.0);
        const std::filesystem::path file = _shots / name;
        std::string error = _render->Screenshot(file.string());
        EXPECT_EQ(error, "");
        Engine::Image image = Engine::Image::ReadPng(file.string(), error);
        EXPECT_EQ(error, "");
        return image;
    }

    std::filesystem::path _shots = std::filesystem::path(DUSKROOM_BINARY_DIR) / "render-test";
    Engine::World _world;
    std::unique_ptr<Engine::GlesRenderBackend> _backend;
    std::unique_ptr<Engine::RenderSystem> _render;
};

}  // namespace RenderTest
