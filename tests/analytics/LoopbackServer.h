#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for upload tests: one thread accepts connections one at a
// time, reads a request (headers and a Content-Length body), records it and answers with the
// status the test chose, or what its responder makes of the request. It can hold an answer until
// the test releases it, to show that the caller does not wait for the network. Plain http, loopback
// only: tests never leave the machine.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace AnalyticsTest {

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string headers;  // the raw header block, lower-cased names kept as sent
    std::string body;
    std::chrono::steady_clock::time_point arrived;

    std::string Header(const std::string& name) const {
        std::string lowerName = Lower(name) + ":";
        std::size_t at = 0;
        while (at < headers.size()) {
            std::size_t end = headers.find("\r\n", at);
            if (end == std::string::npos) end = headers.size();
            std::string line = headers.substr(at, end - at);
            if (Lower(line).rfind(lowerName, 0) == 0) {
                std::string value = line.substr(lowerName.size());
                value.erase(0, value.find_first_not_of(' '));
                return value;
            }
            at = end + 2;
        }
        return {};
    }
    static std::string Lower(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    }
};

struct Reply {
    int status = 200;
    std::string body = "ok";
    std::string headers;  // extra header lines, each ending in \r\n
};

class LoopbackServer {
public:
    using Responder = std::function<Reply(const ReceivedRequest&)>;

    // Port 0 picks a free one; a given port is taken again (a server "coming back up").
    explicit LoopbackServer(int port = 0) {
        _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_listen < 0) throw std::runtime_error("socket failed");
        int yes = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listen, 8) != 0)
            throw std::runtime_error(std::string("bind/listen failed: ") + std::strerror(errno));
        socklen_t length = sizeof address;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        if (::pipe(_wake) != 0) throw std::runtime_error("pipe failed");
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Closes the listening socket: connections to the port are refused from then on.
    void Stop() {
        if (!_thread.joinable()) return;
        Release();
        char byte = 0;
        ssize_t ignored = ::write(_wake[1], &byte, 1);
        (void)ignored;
        _thread.join();
        ::close(_listen);
        ::close(_wake[0]);
        ::close(_wake[1]);
    }

    int Port() const { return _port; }
    std::string Url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    void SetStatus(int status) {
        std::lock_guard lock(_mutex);
        _status = status;
    }
    // Called on the server's thread for each request, in place of the fixed status.
    void SetResponder(Responder responder) {
        std::lock_guard lock(_mutex);
        _responder = std::move(responder);
    }
    // From now on each answer waits for Release.
    void Hold() {
        std::lock_guard lock(_mutex);
        _held = true;
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _held = false;
        }
        _changed.notify_all();
    }
    // Blocks until `count` requests have arrived (answered or held).
    void WaitForRequests(std::size_t count) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _requests.size() >= count; });
    }
    std::vector<ReceivedRequest> Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    void Serve() {
        for (;;) {
            pollfd fds[2] = {{_listen, POLLIN, 0}, {_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            int client = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Handle(client);
            ::close(client);
        }
    }

    void Handle(int client) {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t wanted = 0;
        for (;;) {
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            data.append(buffer, static_cast<std::size_t>(got));
            if (headerEnd == std::string::npos &&
                (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                ReceivedRequest probe;
                probe.headers = data.substr(0, headerEnd);
                wanted = headerEnd + 4 + std::stoul("0" + probe.Header("Content-Length"));
            }
            if (headerEnd != std::string::npos && data.size() >= wanted) break;
        }
        ReceivedRequest request;
        std::size_t lineEnd = data.find("\r\n");
        std::string line = data.substr(0, lineEnd);
        request.method = line.substr(0, line.find(' '));
        request.path = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
        request.headers = data.substr(lineEnd + 2, headerEnd - lineEnd - 2);
        request.body = data.substr(headerEnd + 4, wanted - headerEnd - 4);
        request.arrived = std::chrono::steady_clock::now();
        Reply answer;
        Responder responder;
        {
            std::unique_lock lock(_mutex);
            _requests.push_back(request);
            _changed.notify_all();
            _changed.wait(lock, [this] { return !_held; });
            answer.status = _status;
            responder = _responder;
        }
        if (responder) answer = responder(request);
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) +
                            " Test\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(answer.body.size()) + "\r\n" + answer.headers +
                            "Connection: close\r\n\r\n" + answer.body;
        ssize_t ignored = ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        (void)ignored;
    }

    int _listen = -1;
    int _wake[2] = {-1, -1};
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<ReceivedRequest> _requests;
    int _status = 200;
    Responder _responder;
    bool _held = false;
};

}  // namespace AnalyticsTest
