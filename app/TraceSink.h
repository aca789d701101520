#pragma once
// --trace: one JSON object per line for every log entry, level load and sound started, stamped with
// the frame, the game time and the active level, so two runs can be compared line by line:
//
//   {"kind":"log","frame":3,"time":0.05,"activeLevel":"Sandbox","severity":"error",
//    "text":"...","context":"Room/Door:Tracker"}
//   {"kind":"levelLoad","frame":0,"time":0.0,"activeLevel":"Sandbox","severity":null,
//    "text":"Sandbox","context":null}
//
// "severity" is the log entry's level; "context" the path of the object it concerns (null: none).

#include <fstream>
#include <string>

#include "engine/log/Log.h"

namespace Engine {
class World;
struct SoundStarted;
}  // namespace Engine

namespace App {

class TraceSink : public Engine::LogSink {
public:
    // Throws std::runtime_error naming the file when it cannot be created.
    TraceSink(const std::string& path, const Engine::World& world);
    void Write(const Engine::LogEntry& entry) override;
    void LevelLoaded(const std::string& level);
    void SoundStarted(const Engine::SoundStarted& sound);

private:
    void WriteLine(const std::string& kind, const std::string& severity, const std::string& text,
                   const std::string& context);
    std::ofstream _out;
    const Engine::World& _world;
};

}  // namespace App
