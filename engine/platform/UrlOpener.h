#pragma once
// Opens web pages in the user's browser. Only http and https addresses are opened, and never
// through a shell: the handler program is started directly with the address as its one argument,
// so nothing in the address can be read as a command.

#include <string>

namespace Engine {

class UrlOpener {
public:
    // An http:// or https:// address with a host and no spaces or control characters.
    static bool IsAllowed(const std::string& url);
    // Starts the handler on an allowed address; refuses anything else with a log line.
    // True when the handler was started.
    static bool Open(const std::string& url);
    // The handler program, looked up on PATH (default "xdg-open").
    static void SetProgram(std::string program);
    // Waits for every handler started so far to exit (shutdown; tests).
    static void WaitForStarted();
};

}  // namespace Engine
