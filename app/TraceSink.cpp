#include "app/TraceSink.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace App {

TraceSink::TraceSink(const std::string& path, const Engine::World& world)
    : _out(path, std::ios::trunc), _world(world) {
    if (!_out) throw std::runtime_error("cannot create trace file " + path);
}

void TraceSink::WriteLine(const std::string& kind, const std::string& severity,
                          const std::string& text, const std::string& context) {
    // Every line has every key, so a reader needs no special cases; null where a key does not
    // apply.
    nlohmann::ordered_json line;
    line["kind"] = kind;
    line["frame"] = _world.Clock().FrameCount();
    line["time"] = _world.Clock().Time();
    line["activeLevel"] = _world.ActiveLevelName();
    line["severity"] =
        severity.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(severity);
    line["text"] = text;
    line["context"] = context.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(context);
    // Invalid UTF-8 in a text must not abort the run; replace it.
    _out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    _out.flush();
}

void TraceSink::Write(const Engine::LogEntry& entry) {
    WriteLine("log", std::string(Engine::ToString(entry.level)), entry.text, entry.contextPath);
}

void TraceSink::LevelLoaded(const std::string& level) { WriteLine("levelLoad", "", level, ""); }

void TraceSink::SoundStarted(const Engine::SoundStarted& sound) {
    // Fixed form, so two runs compare line by line: "<clip> pitch <p> volume <v>[ one-shot]".
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " pitch %.4g volume %.4g",
                  static_cast<double>(sound.pitch), static_cast<double>(sound.volume));
    WriteLine("sound", "", sound.clip + numbers + (sound.oneShot ? " one-shot" : ""), sound.object);
}

}  // namespace App
