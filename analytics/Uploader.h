#pragma once
// The background thread of a client: it writes the queue's changes to disk in batches and posts
// the oldest records to the ingestion service:
//
//   POST {server}/2/httpapi   Content-Type: application/json
//   {"api_key": "<project key>", "events": [ <record>, ... ]}
//
// Answers: 200 takes the batch off the queue. 400 names the events with invalid or missing
// fields: exactly those are dropped and the rest sent again. 413 splits the batch in halves,
// down to one record, which is dropped when still too large. Other 4xx drop the batch. 408, 429,
// 5xx and network failures keep it and wait: capped exponential backoff with jitter, or what
// `Retry-After` asks; no request, asked for or scheduled, goes out before the wait is over.
// Requests are paced to the service's rate per device (events per second).
//
// Requests use TLS with peer and host verification, follow no redirects, and give up after a
// bounded time; a stop abandons a running request at once. The server's reply is read only for
// the status, `Retry-After` and a 400's lists of fields; it is never logged.

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "analytics/Backoff.h"
#include "analytics/ProjectKey.h"

namespace Analytics {

class UploadQueue;

struct UploaderOptions {
    // The service's address (scheme and host); empty: this thread only writes the queue.
    std::string server;
    ProjectKey key;
    // Between scheduled passes; zero: only when asked.
    std::chrono::milliseconds interval{0};
    // Events per request; the service takes at most 2,000 and advises about 10.
    std::size_t batchSize = 10;
    std::chrono::milliseconds backoffBase{2000};
    std::chrono::milliseconds backoffCap{5 * 60 * 1000};
    // The service's limit per device; zero: unpaced.
    double eventsPerSecond = 30;
};

class Uploader {
public:
    static constexpr const char* Endpoint = "/2/httpapi";
    static constexpr std::size_t MaxBatch = 2000;

    // Starts the thread. The queue must outlive this object.
    Uploader(UploadQueue& queue, UploaderOptions options);
    // Asks the thread to stop (abandoning a running request), lets it write what is unwritten,
    // and joins it.
    ~Uploader();
    Uploader(const Uploader&) = delete;
    Uploader& operator=(const Uploader&) = delete;

    // Process-wide libcurl set-up; the Client calls it on the main thread before any uploader.
    static void GlobalInit();

private:
    struct Answer {
        bool reached = false;
        std::string error;  // when not reached
        long status = 0;
        std::string body;
        std::string retryAfter;
    };

    void Run();
    void UploadOne();
    Answer Post(const std::string& body);

    UploadQueue& _queue;
    UploaderOptions _options;
    std::string _url;
    Backoff _backoff;
    // Shrinks while the service answers 413; back to the batch size after a success.
    std::size_t _limit;
    std::thread _thread;
};

}  // namespace Analytics
