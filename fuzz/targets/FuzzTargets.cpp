/*
 * Feeds arbitrary bytes to the game's readers, one function per kind of input, each returning 0
 * whether the input was accepted or refused. Costly or reusable objects, such as the component
 * registry and the glyph atlas, are function-local statics built on the first run and shared by
 * later ones. Targets pairs each function with a name so that callers can go through them all.
 */
#include "fuzz/targets/FuzzTargets.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/CommandLine.h"
#include "engine/EngineComponents.h"
#include "engine/input/ReplayReader.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/render/ObjReader.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "game/GameComponents.h"
#include "game/story/StoryConfig.h"

namespace Fuzz {

namespace {

// Copies by length, so NUL bytes inside the input are kept and no terminator is needed.
std::string Text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Log lines are expected (every input is some fault); writing them would only slow the run.
void Quiet() {
    // The initialiser of a local static runs once, so later calls do nothing.
    static const bool once = [] {
        Engine::Log::ClearSinks();
        return true;
    }();
    (void)once;
}

}  // namespace

int Level(const uint8_t* data, std::size_t size) {
    Quiet();
    static Engine::ComponentRegistry& registry = []() -> Engine::ComponentRegistry& {
        static Engine::ComponentRegistry r;
        Engine::RegisterEngineComponents(r);
        Game::RegisterComponents(r);
        return r;
    }();
    static Engine::LevelLoader loader(registry, "");
    // A new world for each input, so objects built from one do not carry over to the next.
    Engine::World world;
    (void)loader.BuildFromText(world, "fuzz.json", Text(data, size));
    return 0;
}

int Settings(const uint8_t* data, std::size_t size) {
    Quiet();
    // A folder of this process's own, emptied each time: a damaged file is moved aside.
    static const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                             ("duskroom-fuzz-settings-" + std::to_string(getpid()));
    // Deletes the folder at normal process exit. Declared after dir, it is destroyed first, while
    // the path is still valid.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup;
    std::error_code ec;
    // The error_code overloads report a file system failure through ec instead of throwing.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::string path = Engine::Settings::PathIn(dir.string());
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // Settings opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Engine::Settings settings(path);
    // Reads the value, or 1 as the fallback, and writes it back, so both getter and setter run on
    // whatever was loaded.
    settings.SetFloat("volume", settings.GetFloat("volume", 1.0f));
    return 0;
}

int Replay(const uint8_t* data, std::size_t size) {
    Engine::ReplayReader reader;
    (void)reader.Parse("fuzz.replay", Text(data, size));
    return 0;
}

int ObjMesh(const uint8_t* data, std::size_t size) {
    std::string error;
    (void)Engine::ObjReader::Parse(Text(data, size), "fuzz.obj", error);
    return 0;
}

int StoryConfig(const uint8_t* data, std::size_t size) {
    Quiet();
    // With the last argument false, malformed JSON yields a discarded value instead of an
    // exception.
    nlohmann::json json = nlohmann::json::parse(Text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    // No sound files: every clip the configuration names fails to load, as a missing one would.
    static Engine::AssetCache clips(
        (std::filesystem::temp_directory_path() / "duskroom-fuzz-no-assets").string());
    // Only AssetError counts as an ordinary refusal; an exception of another type leaves the
    // function.
    try {
        (void)::StoryConfig::FromJson(json, "story/fuzz.json", clips);
    } catch (const Engine::AssetError&) {
    }
    return 0;
}

int TextLayout(const uint8_t* data, std::size_t size) {
    static Engine::GlyphAtlas atlas(Engine::Font(24), 512);
    static Engine::TextLayout layout(atlas);
    static Engine::TextLayoutResult result;
    // Guards the two reads below and keeps size - 2 from wrapping around.
    if (size < 2) return 0;
    // The first two bytes choose the box and the alignment; the rest is the text.
    Engine::TextLayoutOptions options;
    // Widths run from 0 to 1020 in steps of 4.
    options.maxWidth = static_cast<float>(data[0]) * 4.0f;
    options.boxWidth = options.maxWidth;
    // One byte covers all nine alignment pairs: 7 gives horizontal 7 % 3 = 1 and vertical (7 / 3)
    // % 3 = 2.
    options.horizontal = static_cast<Engine::HorizontalAlignment>(data[1] % 3);
    options.vertical = static_cast<Engine::VerticalAlignment>((data[1] / 3) % 3);
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    // The cut at 4096 bytes bounds the work and may fall inside a multi-byte character.
    layout.Layout(text.substr(0, 4096), options, result);
    return 0;
}

int CommandLine(const uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // Bytes a, NUL, NUL, b give "a", "" and "b"; a single trailing NUL adds no empty argument.
    while (!rest.empty()) {
        std::size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    (void)App::ParseCommandLine(args);
    return 0;
}

const std::vector<NamedTarget>& Targets() {
    static const std::vector<NamedTarget> targets = {
        {"level", Level},
        {"settings", Settings},
        {"replay", Replay},
        {"obj", ObjMesh},
        {"story", StoryConfig},
        {"text", TextLayout},
        {"commandline", CommandLine},
    };
    return targets;
}

}  // namespace Fuzz
