// The game's entry point in a browser. The page (index.html) passes the command line: the data
// package at /data, the user folder at /user (kept in IndexedDB), and what its address asks for.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"

namespace {

struct Start {
    App::Options options;
    std::string executable = "/data/duskroom";
    App::RunHooks hooks;
};

// Null with `exitCode` set when the command line is refused.
Start* Prepare(int argc, char** argv, int& exitCode) {
    std::vector<std::string> args(argv + 1, argv + argc);
    App::ParseResult parsed = App::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "duskroom: %s\n", parsed.error.c_str());
        exitCode = 2;
        return nullptr;
    }
    auto* start = new Start;
    start->options = parsed.options;
    return start;
}

}  // namespace

// Nothing here has a destructor: the run's frames go on after Run unwinds out of main, on the
// stack main leaves in place, and the start's values live for the page's lifetime.
int main(int argc, char** argv) {
    int exitCode = 0;
    Start* start = Prepare(argc, argv, exitCode);
    if (!start) return exitCode;
    return App::Run(start->options, start->executable, start->hooks);
}
