/*
 * Checks that the logging helpers turn each call into one engine log entry with the right level,
 * text and object path. The calls run while a capture is active, and the captured entries are then
 * compared in order with a table.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/BLog.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace {

using Engine::LogLevel;

TEST(BLog, WritesOneEntryPerCallAtItsLevelWithItsContext) {
    Engine::World world;
    Engine::SceneObject& object = world.CreateObject("Room");
    // Must exist before the first call, since it collects what is logged during its lifetime.
    Engine::ScopedCapture capture;

    Core::BLog::Print("plain");
    Core::BLog::Print("about the room", &object);
    Core::BLog::Error("bad value");
    Core::BLog::Exception(std::runtime_error("boom"));
    Core::BLog::Exception(std::runtime_error("boom here"), &object);

    struct Expected {
        LogLevel level;
        const char* text;
        const char* context;
    };
    const Expected expected[] = {{LogLevel::Information, "plain", ""},
                                 {LogLevel::Information, "about the room", "Room"},
                                 {LogLevel::Error, "bad value", ""},
                                 {LogLevel::Exception, "boom", ""},
                                 {LogLevel::Exception, "boom here", "Room"}};
    // Stops on a wrong count, so the loop below never indexes past the captured entries.
    ASSERT_EQ(capture->entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(capture->entries[i].level, expected[i].level);
        EXPECT_EQ(capture->entries[i].text, expected[i].text);
        EXPECT_EQ(capture->entries[i].contextPath, expected[i].context);
    }
}

}  // namespace
