/*
 * Checks an address, then starts the handler program on it with fork and exec, learning through a
 * pipe whether the exec worked. Open keeps the ids of the handlers it started in a static list;
 * the next Open reaps those that have exited without blocking, and WaitForStarted blocks until the
 * rest are done. In a browser build the checked address goes to WebUrl instead.
 */
#include "engine/platform/UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/web/WebUrl.h"

namespace Engine {

namespace {

std::string& Program() {
    static std::string program = "xdg-open";
    return program;
}

std::vector<pid_t>& Started() {
    static std::vector<pid_t> pids;
    return pids;
}

// Reaps handlers that have exited, so none lingers as a zombie.
void ReapFinished() {
    auto& pids = Started();
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the handler still runs, so only those ids stay
        // listed; an exited child or an error drops the id.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// The address as it may appear in a log line: bounded, with control characters shown as '?'.
std::string Printable(const std::string& url) {
    std::string out = url.substr(0, 200);
    for (char& c : out)
        if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    if (url.size() > 200) out += "...";
    return out;
}

// The prefix must be lower case, since only the text is lowered.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool UrlOpener::IsAllowed(const std::string& url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    if (url.size() > 4096) return false;
    // Reading the bytes as unsigned lets UTF-8 bytes from 0x80 up pass; as negative signed values
    // they would count as below 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    // A host must follow: not empty, not starting a path, query or fragment.
    if (rest >= url.size()) return false;
    char first = url[rest];
    return first != '/' && first != '?' && first != '#' && first != '@' && first != ':';
}

void UrlOpener::SetProgram(std::string program) { Program() = std::move(program); }

bool UrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Warning("open URL refused, only http and https addresses are opened: \"" +
                     Printable(url) + "\"");
        return false;
    }
#ifdef __EMSCRIPTEN__
    return WebUrl::OpenInNewTab(url);
#endif
    ReapFinished();
    // Built before fork: the child may only exec or exit.
    std::string program = Program();
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    // The child reports a failed exec through this pipe; a successful exec closes it empty.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Error("open URL: cannot make a pipe: " + std::string(std::strerror(errno)));
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        Log::Error("open URL: cannot start " + program + ": " + std::strerror(errno));
        return false;
    }
    if (pid == 0) {
        close(report[0]);
        execvp(argv[0], argv.data());
        int error = errno;
        ssize_t written = write(report[1], &error, sizeof error);
        (void)written;
        // Unlike exit, this runs no exit handlers and flushes no stdio buffers copied from the
        // parent.
        _exit(127);
    }
    // The parent's write end has to close before the read, which would otherwise never see the end
    // of the pipe after a successful exec.
    close(report[1]);
    int childError = 0;
    ssize_t got;
    do {
        got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childError)) {
        int status = 0;
        // The child exits right after its report, so this wait is short, and its id never enters
        // the list.
        waitpid(pid, &status, 0);
        Log::Error("open URL: cannot start " + program + ": " + std::strerror(childError));
        return false;
    }
    Started().push_back(pid);
    return true;
}

void UrlOpener::WaitForStarted() {
    for (pid_t pid : Started()) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    Started().clear();
}

}  // namespace Engine
