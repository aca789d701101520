#pragma once
// The one object the game's main thread and the uploader thread share (rule 1 of the house
// plan). It holds the durable record store, the uploader's mailbox (upload asked for, stop) and
// the report of finished uploads, all behind one mutex that is never held across a network
// request. The Client owns it and the Uploader; it stops and joins the uploader thread before the
// queue goes, so the thread never sees a freed queue.
//
// The uploader thread must not log (the engine log is main-thread only): it files what happened
// in the report, and the main thread writes the log lines when it next takes the report.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/EventStore.h"

namespace Analytics {

// What the uploads finished since the last TakeReport did.
struct UploadReport {
    std::size_t batchesSent = 0;
    std::size_t recordsSent = 0;
    std::size_t failures = 0;
    std::size_t recordsDiscarded = 0;  // unreadable rows found in the store
    std::string lastFailure;           // without the key or the server's reply
    std::size_t recordsKept = 0;       // waiting after the last failure
    bool Empty() const { return batchesSent == 0 && failures == 0 && recordsDiscarded == 0; }
};

class UploadQueue {
public:
    explicit UploadQueue(std::unique_ptr<EventStore> store) : _store(std::move(store)) {}

    // Main thread.
    std::string Push(const std::string& json, std::size_t& outDropped);
    void RequestUpload();
    void RequestStop();
    UploadReport TakeReport();
    std::size_t Count();
    std::vector<StoredRecord> Peek(std::size_t limit);
    // Blocks until no upload is asked for or running (tests; shutdown).
    void WaitUntilIdle();
    bool Durable() const { return _store->Durable(); }

    // Uploader thread. Waits for a request, the stop, or (with a positive interval) the next
    // scheduled upload. True: upload now; false: stop.
    bool WaitForWork(std::chrono::milliseconds interval);
    std::vector<StoredRecord> Oldest(std::size_t limit, std::string& outError);
    std::string RemoveThrough(int64_t id);
    void RecordSent(std::size_t records);
    void RecordDiscarded(std::size_t records);
    void RecordFailure(std::string reason);
    // The pass asked for has ended; a request made during it starts another.
    void PassFinished();
    // Read while a request runs, to abandon it at shutdown.
    bool StopRequested() const { return _stop.load(); }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::unique_ptr<EventStore> _store;
    bool _requested = false;
    bool _running = false;
    std::atomic<bool> _stop{false};
    UploadReport _report;
};

}  // namespace Analytics
