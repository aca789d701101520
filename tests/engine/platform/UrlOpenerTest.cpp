/*
 * Checks which addresses may be opened and how the handler program is started. RecordingHandler
 * installs a small script as that program; after Open, a test calls WaitForStarted and then reads
 * what the script wrote. The program is a static setting shared by all tests, so it is set back to
 * xdg-open after use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/platform/UrlOpener.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A handler that writes how many arguments it got and each one on its own line.
class RecordingHandler {
public:
    RecordingHandler() {
        _dir = fs::temp_directory_path() / ("duskroom-url-" + std::to_string(::getpid()));
        fs::create_directories(_dir);
        _script = _dir / "handler";
        // $0 is the script's own path, so its result lands beside it in handler.out, where Output
        // looks.
        std::ofstream(_script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.out\"\n";
        ::chmod(_script.c_str(), 0755);
        UrlOpener::SetProgram(_script.string());
    }
    ~RecordingHandler() {
        UrlOpener::SetProgram("xdg-open");
        // The error code form reports a failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    std::string Output() const {
        // If the handler never ran, the file does not exist and the result is an empty string.
        std::ifstream in(_script.string() + ".out");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const fs::path& Dir() const { return _dir; }

private:
    fs::path _dir, _script;
};

}  // namespace

// The scheme is matched without regard to case, the host must not be empty, and spaces or line
// breaks are refused.
TEST(UrlOpener, AllowsOnlyHttpAndHttpsAddressesWithAHost) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/review", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"https://example.com/$(id);rm", true},  // harmless: no shell ever sees it
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nsecond", false},
        {"--help", false},
        {"", false},
        {"example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
}

TEST(UrlOpener, RefusesOtherSchemesWithALogLineAndStartsNothing) {
    RecordingHandler handler;
    ScopedCapture capture;
    EXPECT_FALSE(UrlOpener::Open("file:///etc/passwd"));
    // Waiting first gives a handler started by mistake the time to write its file, so the empty
    // output means something.
    UrlOpener::WaitForStarted();
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "only http and https"));
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "file:///etc/passwd"));
    EXPECT_EQ(handler.Output(), "");
}

TEST(UrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    RecordingHandler handler;
    // Were a shell involved, $(...) would run and ';' would split the command.
    const std::string url = "https://example.com/?q=$(touch${IFS}pwned);touch${IFS}pwned2&x='1'";
    ASSERT_TRUE(UrlOpener::Open(url));
    UrlOpener::WaitForStarted();
    // The leading 1 is the argument count, so the whole address arrived unsplit and unchanged.
    EXPECT_EQ(handler.Output(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(handler.Dir() / "pwned"));
    // A shell would create the file in the current folder, so that is checked as well as the
    // handler's.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(UrlOpener, AMissingHandlerIsLoggedAsAnError) {
    UrlOpener::SetProgram("duskroom-no-such-url-handler");
    ScopedCapture capture;
    EXPECT_FALSE(UrlOpener::Open("https://example.com"));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "cannot start duskroom-no-such-url-handler"));
    // Put back by hand, since no RecordingHandler is there to do it.
    UrlOpener::SetProgram("xdg-open");
}
