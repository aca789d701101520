#pragma once
// The background thread that posts queued records to the server. Each pass sends batches of the
// oldest records until the queue is empty or a request fails; a batch leaves the queue only once
// the server has answered 2xx, so a failure keeps every record for the next pass. Requests use
// TLS with peer and host verification, follow no redirects, and give up after a bounded time; a
// stop abandons a running request at once.

#include <chrono>
#include <string>
#include <thread>

#include "analytics/ProjectKey.h"

namespace Analytics {

class UploadQueue;

struct UploaderOptions {
    std::string url;
    ProjectKey key;
    std::string instance;
    // Between scheduled passes; zero: only when asked.
    std::chrono::milliseconds interval{0};
    std::size_t batchSize = 100;
};

class Uploader {
public:
    // Starts the thread. The queue must outlive this object.
    Uploader(UploadQueue& queue, UploaderOptions options);
    // Asks the thread to stop (abandoning a running request) and joins it.
    ~Uploader();
    Uploader(const Uploader&) = delete;
    Uploader& operator=(const Uploader&) = delete;

    // Process-wide libcurl set-up; the Client calls it on the main thread before any uploader.
    static void GlobalInit();

private:
    void Run();
    void Pass();
    // Empty on a 2xx answer, else why not.
    std::string Post(const std::string& body);

    UploadQueue& _queue;
    UploaderOptions _options;
    std::thread _thread;
};

}  // namespace Analytics
