#pragma once
// The one object the game's main thread and the uploader thread share. It holds the queue of
// records waiting for upload, in memory and oldest first, with the count that the main thread
// reads; the durable copy (EventStore) is written by the uploader thread alone, in batches, so
// recording an event costs the main thread a short lock and a list append and never a disk
// write. Everything sits behind one mutex that is never held across a request or a disk write.
//
// A record leaves the queue when the server has accepted it (or refused it for good); from then
// on it is never sent again in this run, even while removing its row from the disk keeps
// failing: that removal is retried with the next write. A row that outlives a crash between the
// answer and its removal is sent again by the next run with the same insert id, which the
// service uses to drop the duplicate.
//
// The uploader thread must not log (the engine log is main-thread only): it files what happened
// in the report, and the main thread writes the log lines when it next takes the report.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/EventStore.h"

namespace Analytics {

// What happened since the last TakeReport.
struct UploadReport {
    std::size_t batchesSent = 0;
    std::size_t recordsSent = 0;
    std::size_t failures = 0;
    std::string lastFailure;  // without the key or the server's reply
    std::size_t recordsKept = 0;
    std::size_t recordsRefused = 0;    // dropped because the server refused them for good
    std::string refusals;              // why, one clause per kind of refusal
    std::size_t recordsDiscarded = 0;  // unreadable rows found in the store
    std::string storeFailure;          // a write to the store failed (said once until it works)
    bool storeRecovered = false;
    bool Empty() const {
        return batchesSent == 0 && failures == 0 && recordsRefused == 0 && recordsDiscarded == 0 &&
               storeFailure.empty() && !storeRecovered;
    }
};

struct QueueTiming {
    // Changes wait this long, so that a burst of records is written in one transaction.
    std::chrono::milliseconds writeDelay{250};
    // After a failed write (full disk, I/O error) the next try comes this much later.
    std::chrono::milliseconds writeRetry{5000};
};

class UploadQueue {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t DefaultCapacity = 1000;
    static constexpr std::size_t DefaultTrimTo = 900;

    // `store` may be null: the records then live in memory for the run. `loaded` are the rows a
    // store held when it was opened, oldest first.
    UploadQueue(std::unique_ptr<EventStore> store, std::vector<StoredRecord> loaded,
                QueueTiming timing = {}, std::size_t capacity = DefaultCapacity,
                std::size_t trimTo = DefaultTrimTo);

    // Main thread.
    // Adds a record; past the capacity the oldest are dropped in one go, down to `trimTo`.
    // Returns how many were dropped. The text is copied into a buffer of the queue's own pool,
    // so that recording an event allocates nothing once the buffers have grown to fit.
    std::size_t Push(std::string_view json);
    void RequestUpload();
    void RequestStop();
    // Drops every record, here and in the store (the player opted out).
    void Clear();
    // Stops (true) or allows (false) uploads.
    void SetUploadsPaused(bool paused);
    bool HasReport() const { return _hasReport.load(std::memory_order_acquire); }
    UploadReport TakeReport();
    std::size_t Count();
    std::vector<StoredRecord> Peek(std::size_t limit);
    // Blocks until the uploader has nothing to do now: no upload due (one waiting out a backoff
    // is not due) and every change written or its write failed (tests; shutdown).
    void WaitUntilIdle();
    bool Durable() const { return _store != nullptr; }
    // How many of the loaded rows were over the capacity and dropped.
    std::size_t DroppedAtLoad() const { return _droppedAtLoad; }

    // Uploader thread.
    struct Job {
        bool stop = false;
        bool write = false;
        bool upload = false;
    };
    // Said once, before the uploader thread starts, by an uploader that sends at all.
    void EnableUploads();
    // Waits until there is something to do. A positive `interval` schedules passes by the clock.
    Job NextJob(std::chrono::milliseconds interval);
    // Writes the changes made since the last write; on failure they wait for the next.
    void WriteChanges();
    // The oldest `limit` records.
    std::vector<StoredRecord> Batch(std::size_t limit);
    // The server accepted these; they leave the queue.
    void Accepted(const std::vector<int64_t>& ids);
    // The server refused these for good; they leave the queue. `why` goes into the report.
    void Refused(const std::vector<int64_t>& ids, const std::string& why);
    // A request failed and may succeed later: no upload before `retryAt`.
    void Failed(std::string reason, Clock::time_point retryAt);
    // No request before `at` (the service's rate per device).
    void NotBefore(Clock::time_point at);
    void JobFinished();
    // Read while a request runs, to abandon it at shutdown.
    bool StopRequested() const { return _stop.load(); }

private:
    // The text is shared so that the uploader's copies under the lock are pointer copies: the
    // main thread never waits behind a long copy.
    struct Entry {
        int64_t id;
        std::shared_ptr<std::string> json;
        bool stored;
    };
    // Room each pooled buffer starts with: a record with a few properties fits.
    static constexpr std::size_t BufferBytes = 768;

    void Remove(const std::vector<int64_t>& ids);
    // A record leaving the queue gives its buffer back to the pool, unless the uploader still
    // holds it (its copy is let go outside the lock).
    void Recycle(Entry& entry);
    void MarkChanged();
    bool WriteDue(Clock::time_point now) const;
    // `paced`: whether the wait for the service's rate counts (it does not for WaitUntilIdle,
    // which waits it out, unlike a backoff).
    bool UploadDue(Clock::time_point now, bool paced = true) const;
    void NoteReport() { _hasReport.store(true, std::memory_order_release); }

    std::mutex _mutex;
    std::condition_variable _changedSignal;
    std::unique_ptr<EventStore> _store;
    QueueTiming _timing;
    std::size_t _capacity;
    std::size_t _trimTo;

    // Oldest first; room for the capacity and one more is kept, so that adding never grows it.
    std::vector<Entry> _records;
    // Buffers for the records to come: as many as the queue holds, made up front.
    std::vector<std::shared_ptr<std::string>> _spare;
    std::size_t _droppedAtLoad = 0;
    int64_t _lastId = 0;
    // Ids whose rows must go from the store (some may never have been written: harmless).
    std::vector<int64_t> _removals;
    bool _clear = false;
    bool _changed = false;
    Clock::time_point _changedAt;
    Clock::time_point _writeRetryAt;
    bool _writeNow = false;
    std::string _lastStoreFailure;

    bool _uploadsEnabled = false;
    bool _paused = false;
    bool _requested = false;
    Clock::time_point _notBefore;   // after a failure
    Clock::time_point _pacedUntil;  // after a request, for the service's rate
    Clock::time_point _nextScheduled;
    bool _scheduleStarted = false;
    bool _running = false;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _hasReport{false};
    UploadReport _report;
};

}  // namespace Analytics
