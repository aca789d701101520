#include "app/TraceSink.h"

#include <nlohmann/json.hpp>
#include <cstdio>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace App {

TraceSink::TraceSink(const std::string& path, const Engine::World& world) : _out(path, std::ios::trunc), _world(world) {
    if (!_out) throw std::runtime_error("cannot create trace file " + path);
}

void TraceSink::WriteLine(const std::string& kind, const std::string& severity, const std::string& text,
                          const std::string& context) {
    nlohmann::ordered_json line;
    line["frame"] = _world.Clock().FrameCount();
    line["time"] = _world.Clock().Time();
    line["level"] = _world.ActiveLevelName();
    line["kind"] = kind;
    if (!severity.empty()) line["severity"] = severity;
    line["text"] = text;
    if (!context.empty()) line["context"] = context;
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
    std::snprintf(numbers, sizeof numbers, " pitch %.4g volume %.4g", static_cast<double>(sound.pitch),
                  static_cast<double>(sound.volume));
    WriteLine("sound", "", sound.clip + numbers + (sound.oneShot ? " one-shot" : ""), sound.object);
}

}  // namespace App
