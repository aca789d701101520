// The trace: one JSON object per line, stamped with frame, game time and active level.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/TraceSink.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "tests/app/RunProcess.h"

namespace {

using Json = nlohmann::json;

// An empty component is enough here, because the trace only needs its class name: that is the part
// after the colon in the expected context "Room/Door:Marked".
class Marked : public Engine::Component {};

// Parses line by line, so a record broken over two lines makes Json::parse throw and fails the
// test. Callers read only after the block that owns their sink has closed.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::istringstream text(TestSupport::ReadWholeFile(file));
    for (std::string line; std::getline(text, line);) lines.push_back(Json::parse(line));
    return lines;
}

TEST(TraceSink, WritesEveryLogEntryWithFrameTimeLevelSeverityTextAndContext) {
    auto scratch = TestSupport::ScratchFolder("trace_sink");
    auto file = scratch / "trace.jsonl";
    {
        Engine::World world;
        auto sink = std::make_shared<App::TraceSink>(file.string(), world);
        Engine::Log::AddSink(sink);
        auto& door = world.CreateObject("Door", &world.CreateObject("Room"));
        auto& component = door.AddComponent<Marked>();
        // Two steps of 0.25 give frame 2 and time 0.5. Both values are exact in binary, so the
        // whole JSON object can be compared for equality.
        world.Step(0.25);
        world.Step(0.25);
        // The quotes and the line break have to be escaped in the file; a raw break would split
        // this entry into two lines.
        Engine::Log::Error("the door \"sticks\"\nat frame 2", &component);
        // Called on the sink itself, not through the log, yet it adds a line of its own: two log
        // calls and this one make the three lines expected below.
        sink->LevelLoaded("Cellar");
        Engine::Log::Information("plain");
        // The log is shared by the process while the sink was built on this block's world, so it
        // is taken out before that world is destroyed.
        Engine::Log::RemoveSink(sink);
    }
    auto lines = ReadLines(file);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(
        Json::parse(
            R"({"kind": "log", "frame": 2, "time": 0.5, "activeLevel": "", "severity": "error",
                              "text": "the door \"sticks\"\nat frame 2", "context": "Room/Door:Marked"})"),
        lines[0]);
    EXPECT_EQ("levelLoad", lines[1]["kind"]);
    EXPECT_EQ("Cellar", lines[1]["text"]);
    EXPECT_TRUE(lines[2]["context"].is_null());
    EXPECT_EQ("information", lines[2]["severity"]);
    std::filesystem::remove_all(scratch);
}

TEST(TraceSink, InvalidUtf8IsReplacedNotFatal) {
    auto scratch = TestSupport::ScratchFolder("trace_utf8");
    auto file = scratch / "trace.jsonl";
    {
        Engine::World world;
        App::TraceSink sink(file.string(), world);
        sink.Write({Engine::LogLevel::Warning, std::string("bad \xff byte"), ""});
    }
    auto lines = ReadLines(file);
    ASSERT_EQ(1u, lines.size());
    // Searching backwards from position 0 can only match at the start, so this checks the text
    // before the bad byte and leaves open what replaces it.
    EXPECT_EQ(0u, lines[0]["text"].get<std::string>().rfind("bad ", 0));
    std::filesystem::remove_all(scratch);
}

TEST(TraceSink, AFileThatCannotBeCreatedIsNamed) {
    try {
        Engine::World world;
        App::TraceSink sink("/nonexistent-folder/trace.jsonl", world);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("/nonexistent-folder/trace.jsonl"));
    }
}

}  // namespace
