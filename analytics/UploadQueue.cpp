/*
 * Guards the record store, the upload flags and the report with _mutex, so two threads can use
 * them. RequestUpload sets _requested, WaitForWork turns it into _running, and PassFinished clears
 * that, which makes one cycle of the uploader thread. _changed serves both that thread and
 * WaitUntilIdle, which wait for different conditions, hence notify_all rather than notify_one.
 */
#include "analytics/UploadQueue.h"

#include <utility>

namespace Analytics {

std::string UploadQueue::Push(const std::string& json, std::size_t& outDropped) {
    std::lock_guard lock(_mutex);
    return _store->Append(json, outDropped);
}

void UploadQueue::RequestUpload() {
    {
        std::lock_guard lock(_mutex);
        _requested = true;
    }
    _changed.notify_all();
}

void UploadQueue::RequestStop() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _changed.notify_all();
}

// The report is handed out and reset under one lock, so no result is lost or reported twice.
UploadReport UploadQueue::TakeReport() {
    std::lock_guard lock(_mutex);
    return std::exchange(_report, UploadReport{});
}

std::size_t UploadQueue::Count() {
    std::lock_guard lock(_mutex);
    return _store->Count();
}

std::vector<StoredRecord> UploadQueue::Peek(std::size_t limit) {
    std::string ignored;
    return Oldest(limit, ignored);
}

void UploadQueue::WaitUntilIdle() {
    std::unique_lock lock(_mutex);
    // A stop ends the wait too: WaitForWork then returns without clearing _requested, which could
    // stay set for good.
    _changed.wait(lock, [this] { return (!_requested && !_running) || _stop; });
}

bool UploadQueue::WaitForWork(std::chrono::milliseconds interval) {
    std::unique_lock lock(_mutex);
    auto ready = [this] { return _requested || _stop; };
    if (interval.count() > 0) {
        // A scheduled upload is an upload asked for by the clock.
        if (!_changed.wait_for(lock, interval, ready)) _requested = true;
    } else {
        _changed.wait(lock, ready);
    }
    if (_stop) return false;
    // Both flags change under one lock, so WaitUntilIdle cannot slip through between the request
    // and the run.
    _requested = false;
    _running = true;
    return true;
}

std::vector<StoredRecord> UploadQueue::Oldest(std::size_t limit, std::string& outError) {
    std::lock_guard lock(_mutex);
    return _store->Oldest(limit, outError);
}

std::string UploadQueue::RemoveThrough(int64_t id) {
    std::lock_guard lock(_mutex);
    return _store->RemoveThrough(id);
}

void UploadQueue::RecordSent(std::size_t records) {
    std::lock_guard lock(_mutex);
    ++_report.batchesSent;
    _report.recordsSent += records;
}

void UploadQueue::RecordDiscarded(std::size_t records) {
    std::lock_guard lock(_mutex);
    _report.recordsDiscarded += records;
}

void UploadQueue::RecordFailure(std::string reason) {
    std::lock_guard lock(_mutex);
    ++_report.failures;
    _report.lastFailure = std::move(reason);
    // Asks the store directly, as Count() would lock the non-recursive _mutex a second time.
    _report.recordsKept = _store->Count();
}

void UploadQueue::PassFinished() {
    {
        std::lock_guard lock(_mutex);
        _running = false;
    }
    _changed.notify_all();
}

}  // namespace Analytics
