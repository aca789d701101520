#pragma once
// The durable list of records waiting for upload: one SQLite database in the user folder, one
// row per record, in the order they were added. A record stays until an upload that carried it
// has been accepted, so a crash, a failed upload or a closed game keeps it for the next run.
//
// Written with WAL journaling and synchronous=NORMAL: a committed record survives the process
// dying at any point; only a power cut may take the last few, never the file's consistency.
// A database that cannot be read is moved aside (`<file>.corrupt-<seconds>`) and a fresh one
// started. Not thread-safe on its own: UploadQueue serialises every call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace Analytics {

struct StoredRecord {
    int64_t id = 0;
    std::string json;
};

class EventStore {
public:
    // At most this many records are kept; beyond it the oldest are dropped (a game that never
    // reaches a server must not fill the disk).
    static constexpr std::size_t DefaultCapacity = 10000;

    // Opens (or creates) the database at `path`; an empty path keeps records in memory only.
    // Never fails: problems end up in `outWarnings`, and the fallback is an in-memory store.
    static std::unique_ptr<EventStore> Open(const std::string& path,
                                            std::vector<std::string>& outWarnings,
                                            std::size_t capacity = DefaultCapacity);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    bool Durable() const { return _durable; }
    // Empty on success, else why the record was not stored. `outDropped` counts the oldest
    // records removed to stay within capacity.
    std::string Append(const std::string& json, std::size_t& outDropped);
    // The oldest `limit` records, oldest first.
    std::vector<StoredRecord> Oldest(std::size_t limit, std::string& outError);
    // Removes every record with an id up to and including `id`.
    std::string RemoveThrough(int64_t id);
    std::size_t Count();

private:
    EventStore(sqlite3* db, bool durable, std::size_t capacity)
        : _db(db), _durable(durable), _capacity(capacity) {}
    std::string Execute(const char* sql);

    sqlite3* _db;
    bool _durable;
    std::size_t _capacity;
};

}  // namespace Analytics
