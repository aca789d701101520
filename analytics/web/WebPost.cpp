#ifdef __EMSCRIPTEN__
// The uploader's requests in a browser: the page's fetch, which verifies TLS itself. Fetch runs
// on the page's thread; the uploader's thread hands it the request and waits for the answer.
#include <emscripten.h>

// Inline JavaScript names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
#include <emscripten/threading.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "analytics/UploadQueue.h"
#include "analytics/Uploader.h"

namespace Analytics {

namespace {

// Enough for any answer the service documents; the page drops the rest unread.
constexpr int MaxReply = 64 * 1024;
constexpr int TimeoutMilliseconds = 30000;

// Shared by the waiting thread and the page's callback; whichever is last deletes it, so a
// request abandoned on stop can still finish safely.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    std::string url;
    std::string body;
    bool reached = false;
    long status = 0;
    std::string reply;
    std::string retryAfter;
    std::string error;
};

std::string Taken(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void duskroom_post_done(Pending* pending, int reached, int status,
                                                        char* reply, char* retryAfter,
                                                        char* error) {
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (pending->abandoned) {
        lock.unlock();
        std::free(reply);
        std::free(retryAfter);
        std::free(error);
        delete pending;
        return;
    }
    pending->reached = reached != 0;
    pending->status = status;
    pending->reply = Taken(reply);
    pending->retryAfter = Taken(retryAfter);
    pending->error = Taken(error);
    pending->finished = true;
    pending->done.notify_all();
}

void Uploader::GlobalInit() {}

Uploader::Answer Uploader::Post(const std::string& body) {
    auto* pending = new Pending;
    pending->url = _url;
    pending->body = body;
    // No redirect is followed: one could lead the key elsewhere.
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            var pending = $0;
            var url = UTF8ToString($1);
            var body = UTF8ToString($2);
            var maxReply = $3;
            var controller = new AbortController();
            var timer = setTimeout(
                function() { controller.abort(); }, $4);
            function done(reached, status, reply, retryAfter, error) {
                clearTimeout(timer);
                Module._duskroom_post_done(pending, reached, status,
                                           allocateUTF8(reply.substring(0, maxReply)),
                                           allocateUTF8(retryAfter), allocateUTF8(error));
            }
            fetch(url, {
                method : 'POST',
                headers : {'Content-Type' : 'application/json'},
                body : body,
                redirect : 'error',
                credentials : 'omit',
                cache : 'no-store',
                signal : controller.signal
            })
                .then(function(response) {
                    return response.text().then(function(text) {
                        done(1, response.status, text, response.headers.get('Retry-After') || "",
                             "");
                    });
                })
                .catch(function(e) { done(0, 0, "", "", String((e && e.message) || e)); });
        },
        pending, pending->url.c_str(), pending->body.c_str(), MaxReply, TimeoutMilliseconds);

    std::unique_lock<std::mutex> lock(pending->mutex);
    // A stop abandons the request at once; its answer is then dropped.
    while (!pending->finished) {
        if (_queue.StopRequested()) {
            pending->abandoned = true;
            Answer answer;
            answer.error = "stopped";
            return answer;
        }
        pending->done.wait_for(lock, std::chrono::milliseconds(100));
    }
    Answer answer;
    answer.reached = pending->reached;
    answer.status = pending->status;
    answer.body = std::move(pending->reply);
    answer.retryAfter = std::move(pending->retryAfter);
    answer.error = std::move(pending->error);
    lock.unlock();
    delete pending;
    return answer;
}

}  // namespace Analytics
#endif
