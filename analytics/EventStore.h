#pragma once
// The durable copy of the records waiting for upload: one SQLite database in the user folder,
// one row per record under the id the queue gave it. The queue itself lives in memory
// (UploadQueue); this file only lets it outlive the process. Only the uploader thread writes it,
// in batched transactions.
//
// Written with WAL journaling and synchronous=NORMAL: a committed record survives the process
// dying at any point; only a power cut may take the last few, never the file's consistency. The
// write-ahead log is capped (journal_size_limit, and a truncating checkpoint after deletes).
//
// Only a file SQLite reports as corrupt or not a database, or one failing its integrity check,
// is moved aside (`<file>.corrupt-<seconds>`) and replaced by a fresh one. A full disk, an I/O
// error, a read-only or busy file leaves the file as it is: Open fails, and the queue keeps its
// records in memory for the run, so a later run still finds the old ones.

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
    // Opens (or creates) the database at `path`. Null when it cannot be used, with `outError`
    // saying why; `outWarnings` gets a line when a damaged file was moved aside. `vfs` names an
    // SQLite VFS other than the default (fault-injection tests).
    static std::unique_ptr<EventStore> Open(const std::string& path, std::string& outError,
                                            std::vector<std::string>& outWarnings,
                                            const char* vfs = nullptr);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Every row, oldest first. Rows that are not JSON are left out and removed; `outDiscarded`
    // counts them.
    std::vector<StoredRecord> LoadAll(std::size_t& outDiscarded, std::string& outError);
    // In one transaction: adds `inserts`, removes the rows with `removals` (ids without a row
    // are ignored), or with `clear` removes every row first. Empty on success, else why not,
    // and nothing changed.
    std::string Write(const std::vector<StoredRecord>& inserts,
                      const std::vector<int64_t>& removals, bool clear = false);

private:
    explicit EventStore(sqlite3* db) : _db(db) {}

    sqlite3* _db;
};

}  // namespace Analytics
