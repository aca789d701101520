/*
 * Keeps records in memory in id order and hands work to an uploader thread through one mutex and
 * one condition variable. Push, Clear and the requests change state and signal; NextJob sleeps
 * until a write or an upload is due and marks the queue as running until JobFinished. WriteChanges
 * and Batch copy shared pointers under the lock and the texts outside it. Accepted and Refused
 * take records out and queue their ids for deletion, which the next WriteChanges carries to the
 * store; Failed only postpones uploads.
 */
#include "analytics/UploadQueue.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace Analytics {

UploadQueue::UploadQueue(std::unique_ptr<EventStore> store, std::vector<StoredRecord> loaded,
                         QueueTiming timing, std::size_t capacity, std::size_t trimTo)
    : _store(std::move(store)),
      _timing(timing),
      _capacity(std::max<std::size_t>(capacity, 1)),
      _trimTo(std::min(trimTo, _capacity)) {
    _records.reserve(std::max(loaded.size(), _capacity + 1));
    _removals.reserve(_capacity + 1);
    _spare.reserve(_capacity + 1);
    for (StoredRecord& record : loaded) {
        // New ids continue above every loaded one, so they never collide with rows in the store
        // and the order by id stays the order of age.
        _lastId = std::max(_lastId, record.id);
        _records.push_back(
            {record.id, std::make_shared<std::string>(std::move(record.json)), true});
    }
    // A queue left over-full by an earlier run is trimmed like any other.
    if (_records.size() > _capacity) {
        // With the defaults, 1200 loaded rows lose the oldest 300 and 900 remain.
        _droppedAtLoad = _records.size() - _trimTo;
        for (std::size_t i = 0; i < _droppedAtLoad; ++i) _removals.push_back(_records[i].id);
        _records.erase(_records.begin(), _records.begin() + std::ptrdiff_t(_droppedAtLoad));
        MarkChanged();
    }
    while (_spare.size() + _records.size() <= _capacity) {
        _spare.push_back(std::make_shared<std::string>());
        _spare.back()->reserve(BufferBytes);
    }
}

// Needs the lock. A use count of 1 means no snapshot from WriteChanges or Batch still reads the
// text; otherwise the entry only lets go of it. The size test keeps the pool from growing past its
// reserved room.
void UploadQueue::Recycle(Entry& entry) {
    if (entry.json && entry.json.use_count() == 1 && _spare.size() < _spare.capacity())
        _spare.push_back(std::move(entry.json));
    entry.json.reset();
}

// Only the first change since the last write sets the time, so a steady stream of records cannot
// keep pushing the write back.
void UploadQueue::MarkChanged() {
    if (!_changed) _changedAt = Clock::now();
    _changed = true;
}

std::size_t UploadQueue::Push(std::string_view json) {
    std::size_t dropped = 0;
    bool wake;
    std::shared_ptr<std::string> text;
    {
        std::lock_guard lock(_mutex);
        if (!_spare.empty()) {
            text = std::move(_spare.back());
            _spare.pop_back();
        }
    }
    // Copied outside the lock; a new buffer only when the pool has run dry.
    if (!text) text = std::make_shared<std::string>();
    text->assign(json);
    {
        std::lock_guard lock(_mutex);
        wake = _store && !_changed;
        _records.push_back({++_lastId, std::move(text), false});
        if (_records.size() > _capacity) {
            // With the defaults, the 1001st record drops 101 at once and leaves 900, so the next
            // trim is another 101 records away.
            dropped = _records.size() - _trimTo;
            for (std::size_t i = 0; i < dropped; ++i) {
                // Even one not yet stored: its write may be under way.
                if (_store) _removals.push_back(_records[i].id);
                Recycle(_records[i]);
            }
            _records.erase(_records.begin(), _records.begin() + std::ptrdiff_t(dropped));
        }
        MarkChanged();
    }
    // Only the first change wakes the uploader, to start its write delay.
    if (wake) _changedSignal.notify_all();
    return dropped;
}

void UploadQueue::RequestUpload() {
    {
        std::lock_guard lock(_mutex);
        _requested = true;
    }
    _changedSignal.notify_all();
}

void UploadQueue::RequestStop() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _changedSignal.notify_all();
}

void UploadQueue::Clear() {
    {
        std::lock_guard lock(_mutex);
        for (Entry& entry : _records) Recycle(entry);
        _records.clear();
        // The pending clear deletes every row, so single removals are not needed. _lastId is kept:
        // a write under way marks entries as stored by id, and a reused id could be marked
        // wrongly.
        _removals.clear();
        _clear = true;
        _requested = false;
        MarkChanged();
        _writeNow = true;
    }
    _changedSignal.notify_all();
}

void UploadQueue::SetUploadsPaused(bool paused) {
    {
        std::lock_guard lock(_mutex);
        _paused = paused;
    }
    _changedSignal.notify_all();
}

UploadReport UploadQueue::TakeReport() {
    std::lock_guard lock(_mutex);
    // Cleared under the same lock that guards the report, so a note filed by the uploader cannot
    // be lost in between.
    _hasReport.store(false, std::memory_order_relaxed);
    return std::exchange(_report, UploadReport{});
}

std::size_t UploadQueue::Count() {
    std::lock_guard lock(_mutex);
    return _records.size();
}

std::vector<StoredRecord> UploadQueue::Peek(std::size_t limit) { return Batch(limit); }

bool UploadQueue::WriteDue(Clock::time_point now) const {
    // The retry time outranks _writeNow and _stop: after a failed write nothing is due until it
    // has passed.
    if (!_store || !_changed || now < _writeRetryAt) return false;
    return _writeNow || _stop || now >= _changedAt + _timing.writeDelay;
}

bool UploadQueue::UploadDue(Clock::time_point now, bool paced) const {
    return _uploadsEnabled && !_paused && _requested && !_records.empty() && now >= _notBefore &&
           (!paced || now >= _pacedUntil);
}

void UploadQueue::WaitUntilIdle() {
    std::unique_lock lock(_mutex);
    _writeNow = true;
    _changedSignal.notify_all();
    for (;;) {
        if (_stop) return;
        Clock::time_point now = Clock::now();
        // A write waiting out its retry time does not count as due, so a store that keeps failing
        // cannot block this forever.
        if (!_running && !WriteDue(now) && !UploadDue(now, false)) return;
        if (!_running && !WriteDue(now) && now < _pacedUntil)
            _changedSignal.wait_until(lock, _pacedUntil);
        else
            _changedSignal.wait(lock);
    }
}

void UploadQueue::EnableUploads() {
    std::lock_guard lock(_mutex);
    _uploadsEnabled = true;
}

UploadQueue::Job UploadQueue::NextJob(std::chrono::milliseconds interval) {
    std::unique_lock lock(_mutex);
    for (;;) {
        Clock::time_point now = Clock::now();
        Job job;
        if (_stop) {
            job.stop = true;
            return job;
        }
        if (interval.count() > 0 && _uploadsEnabled) {
            if (!_scheduleStarted) {
                // The first scheduled upload comes one full interval after the first call, not at
                // once.
                _nextScheduled = now + interval;
                _scheduleStarted = true;
            }
            // A scheduled upload is an upload asked for by the clock.
            if (now >= _nextScheduled) {
                _requested = true;
                // Counted from now, so intervals missed during a long job are not made up.
                _nextScheduled = now + interval;
            }
        }
        job.write = WriteDue(now);
        job.upload = UploadDue(now);
        if (job.write || job.upload) {
            _running = true;
            return job;
        }
        // An upload asked for with nothing queued is done.
        if (_requested && _records.empty()) {
            _requested = false;
            _changedSignal.notify_all();
        }

        Clock::time_point wake = Clock::time_point::max();
        // The later of the two times counts: after a failed write the 5000 ms retry outlasts the
        // 250 ms delay.
        if (_store && _changed)
            wake = std::min(wake, std::max(_writeRetryAt, _changedAt + _timing.writeDelay));
        if (_uploadsEnabled && !_paused && _requested && !_records.empty())
            wake = std::min(wake, std::max(_notBefore, _pacedUntil));
        if (interval.count() > 0 && _uploadsEnabled) wake = std::min(wake, _nextScheduled);
        if (wake == Clock::time_point::max())
            _changedSignal.wait(lock);
        else
            _changedSignal.wait_until(lock, wake);
    }
}

// Needs a store; NextJob sets job.write only when there is one. The change flags are reset with
// the snapshot, so changes made during the write count as new and get a write of their own.
void UploadQueue::WriteChanges() {
    std::vector<std::pair<int64_t, std::shared_ptr<const std::string>>> unstored;
    std::vector<int64_t> removals;
    bool clear;
    {
        std::lock_guard lock(_mutex);
        for (const Entry& entry : _records)
            if (!entry.stored) unstored.emplace_back(entry.id, entry.json);
        removals.swap(_removals);
        clear = std::exchange(_clear, false);
        _changed = false;
        _writeNow = false;
    }
    std::vector<StoredRecord> inserts;
    inserts.reserve(unstored.size());
    for (const auto& [id, json] : unstored) inserts.push_back({id, *json});
    std::string error = _store->Write(inserts, removals, clear);
    std::lock_guard lock(_mutex);
    if (error.empty()) {
        // Records added during the write have higher ids and are still to be written.
        int64_t through = inserts.empty() ? 0 : inserts.back().id;
        for (Entry& entry : _records) {
            if (entry.id > through) break;
            entry.stored = true;
        }
        if (!_lastStoreFailure.empty()) {
            _lastStoreFailure.clear();
            _report.storeRecovered = true;
            NoteReport();
        }
        return;
    }
    // Puts back what the failed write had taken, joined with what came in meanwhile. The inserts
    // need no such step, as their entries are still marked as not stored.
    removals.insert(removals.end(), _removals.begin(), _removals.end());
    _removals.swap(removals);
    _clear = _clear || clear;
    MarkChanged();
    _writeRetryAt = Clock::now() + _timing.writeRetry;
    // The same error is reported once; a different one, or the same after a success, is reported
    // again.
    if (error != _lastStoreFailure) {
        _lastStoreFailure = error;
        _report.storeFailure = error;
        NoteReport();
    }
}

std::vector<StoredRecord> UploadQueue::Batch(std::size_t limit) {
    std::vector<std::pair<int64_t, std::shared_ptr<const std::string>>> chosen;
    {
        std::lock_guard lock(_mutex);
        for (std::size_t i = 0; i < _records.size() && i < limit; ++i)
            chosen.emplace_back(_records[i].id, _records[i].json);
    }
    std::vector<StoredRecord> out;
    out.reserve(chosen.size());
    for (const auto& [id, json] : chosen) out.push_back({id, *json});
    return out;
}

// Needs the lock. Closes the gaps in one pass and keeps the order: with records 4, 5, 6, 7 and ids
// 4, 6, record 5 moves to slot 0, 7 to slot 1, and the last two slots are erased. Ids that Push or
// Clear has already dropped are passed over.
void UploadQueue::Remove(const std::vector<int64_t>& ids) {
    std::unordered_set<int64_t> gone(ids.begin(), ids.end());
    std::size_t kept = 0;
    for (Entry& entry : _records) {
        if (gone.count(entry.id)) {
            _removals.push_back(entry.id);
            Recycle(entry);
        } else {
            if (&_records[kept] != &entry) _records[kept] = std::move(entry);
            ++kept;
        }
    }
    _records.erase(_records.begin() + std::ptrdiff_t(kept), _records.end());
    if (_store) {
        MarkChanged();
        // Settled records should leave the disk soon, so that a crash resends as few as may be.
        _writeNow = true;
    }
}

void UploadQueue::Accepted(const std::vector<int64_t>& ids) {
    std::lock_guard lock(_mutex);
    Remove(ids);
    ++_report.batchesSent;
    // Counts the ids sent, including records that Push dropped from the queue while the request
    // ran.
    _report.recordsSent += ids.size();
    NoteReport();
}

void UploadQueue::Refused(const std::vector<int64_t>& ids, const std::string& why) {
    std::lock_guard lock(_mutex);
    Remove(ids);
    _report.recordsRefused += ids.size();
    // A reason already contained in the text is not added again, so many refusals for one cause
    // give one clause.
    if (_report.refusals.find(why) == std::string::npos)
        _report.refusals += (_report.refusals.empty() ? "" : "; ") + why;
    NoteReport();
}

void UploadQueue::Failed(std::string reason, Clock::time_point retryAt) {
    std::lock_guard lock(_mutex);
    ++_report.failures;
    _report.lastFailure = std::move(reason);
    _report.recordsKept = _records.size();
    // _requested stays set, so the upload resumes by itself once this time has passed.
    _notBefore = retryAt;
    NoteReport();
}

void UploadQueue::NotBefore(Clock::time_point at) {
    std::lock_guard lock(_mutex);
    _pacedUntil = at;
}

void UploadQueue::JobFinished() {
    {
        std::lock_guard lock(_mutex);
        _running = false;
    }
    _changedSignal.notify_all();
}

}  // namespace Analytics
