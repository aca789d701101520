/*
 * Keeps records as rows of an SQLite table and hands them back in the order they were added. Open
 * tries the file, then a fresh file after moving an unreadable one aside, then a database in
 * memory. Append adds a row and trims the oldest ones over capacity, Oldest reads from the front,
 * and RemoveThrough deletes from the front by id. Failures are returned as text rather than
 * thrown.
 */
#include "analytics/EventStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace Analytics {

namespace {

// AUTOINCREMENT keeps ids rising and does not reuse those of deleted rows. Ordering by id is
// therefore the order of insertion, and an id from an earlier read cannot come to mean a newer
// record.
const char* Schema =
    "CREATE TABLE IF NOT EXISTS records ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " json TEXT NOT NULL)";

std::string ErrorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// A statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        _ok = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) == SQLITE_OK;
    }
    // Must run before the database is closed, since sqlite3_close refuses while a statement is
    // open. Finalising null after a failed prepare does nothing.
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return _ok; }
    sqlite3_stmt* operator*() const { return _stmt; }

private:
    sqlite3_stmt* _stmt = nullptr;
    bool _ok = false;
};

// Opens the file and checks that it is a readable database with our table. Null and `error`
// set when it is not.
sqlite3* OpenChecked(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = ErrorOf(db);
        // SQLite can return a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to a second for a lock held by another connection before giving up.
    sqlite3_busy_timeout(db, 1000);
    char* message = nullptr;
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
    bool ok = sqlite3_exec(db, setup, nullptr, nullptr, &message) == SQLITE_OK &&
              sqlite3_exec(db, Schema, nullptr, nullptr, &message) == SQLITE_OK;
    if (ok) {
        // quick_check gives a single row "ok" when it finds no problem. The inner block finalises
        // the statement before the close below.
        Statement check(db, "PRAGMA quick_check");
        ok = check.Ok() && sqlite3_step(*check) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(*check, 0))) == "ok";
        if (!ok && !message) error = "the database failed its integrity check";
    }
    if (!ok) {
        // SQLite's message is preferred; without one, the integrity text set above stands.
        if (message) error = message;
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

std::unique_ptr<EventStore> EventStore::Open(const std::string& path,
                                             std::vector<std::string>& outWarnings,
                                             std::size_t capacity) {
    if (!path.empty()) {
        std::string error;
        if (sqlite3* db = OpenChecked(path, error))
            return std::unique_ptr<EventStore>(new EventStore(db, true, capacity));
        std::error_code ec;
        // With no file there, for example because the folder is missing, there is nothing to move
        // aside and the memory fallback is next.
        if (std::filesystem::exists(path, ec)) {
            std::string aside = path + ".corrupt-" + std::to_string(std::time(nullptr));
            std::filesystem::rename(path, aside, ec);
            if (!ec) {
                // These side files belong to the database just moved. Left in place, they would
                // sit beside the fresh one under its own name.
                for (const char* suffix : {"-wal", "-shm"})
                    std::filesystem::remove(path + suffix, ec);
                outWarnings.push_back("analytics queue \"" + path + "\" could not be read (" +
                                      error + "); moved aside to \"" + aside + "\"");
                std::string again;
                if (sqlite3* db = OpenChecked(path, again))
                    return std::unique_ptr<EventStore>(new EventStore(db, true, capacity));
                // The final warning then gives the reason the fresh file failed, as the first
                // reason has already been reported.
                error = again;
            }
        }
        outWarnings.push_back("analytics queue \"" + path + "\" cannot be opened (" + error +
                              "); events are kept in memory for this run only");
    }
    std::string error;
    // If even this fails the handle is null, which is why the methods below test _db first.
    sqlite3* db = OpenChecked(":memory:", error);
    return std::unique_ptr<EventStore>(new EventStore(db, false, capacity));
}

EventStore::~EventStore() { sqlite3_close(_db); }

std::string EventStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string error = message ? message : ErrorOf(_db);
    sqlite3_free(message);
    return error;
}

std::string EventStore::Append(const std::string& json, std::size_t& outDropped) {
    outDropped = 0;
    if (!_db) return "no database";
    Statement insert(_db, "INSERT INTO records (json) VALUES (?1)");
    if (!insert.Ok()) return ErrorOf(_db);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(*insert, 1, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(*insert) != SQLITE_DONE) return ErrorOf(_db);
    std::size_t count = Count();
    // The new row is counted too: at a capacity of 10000, the 10001st row causes the single oldest
    // one to be deleted.
    if (count > _capacity) {
        Statement trim(
            _db, "DELETE FROM records WHERE id IN (SELECT id FROM records ORDER BY id LIMIT ?1)");
        if (!trim.Ok()) return ErrorOf(_db);
        sqlite3_bind_int64(*trim, 1, static_cast<sqlite3_int64>(count - _capacity));
        if (sqlite3_step(*trim) != SQLITE_DONE) return ErrorOf(_db);
        outDropped = static_cast<std::size_t>(sqlite3_changes(_db));
    }
    return {};
}

std::vector<StoredRecord> EventStore::Oldest(std::size_t limit, std::string& outError) {
    std::vector<StoredRecord> out;
    outError.clear();
    if (!_db) {
        outError = "no database";
        return out;
    }
    Statement select(_db, "SELECT id, json FROM records ORDER BY id LIMIT ?1");
    if (!select.Ok()) {
        outError = ErrorOf(_db);
        return out;
    }
    sqlite3_bind_int64(*select, 1, static_cast<sqlite3_int64>(limit));
    int step;
    while ((step = sqlite3_step(*select)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(*select, 1);
        // Copied at once, because the column's text is valid only until the next step.
        out.push_back(
            {sqlite3_column_int64(*select, 0), text ? reinterpret_cast<const char*>(text) : ""});
    }
    // Rows read before an error are still returned, together with the error.
    if (step != SQLITE_DONE) outError = ErrorOf(_db);
    return out;
}

// Given the last id of a list from Oldest, this removes that list and leaves records appended
// since, whose ids are higher. Matching no rows is still a success.
std::string EventStore::RemoveThrough(int64_t id) {
    if (!_db) return "no database";
    Statement remove(_db, "DELETE FROM records WHERE id <= ?1");
    if (!remove.Ok()) return ErrorOf(_db);
    sqlite3_bind_int64(*remove, 1, id);
    if (sqlite3_step(*remove) != SQLITE_DONE) return ErrorOf(_db);
    return {};
}

std::size_t EventStore::Count() {
    if (!_db) return 0;
    Statement count(_db, "SELECT COUNT(*) FROM records");
    // A failed count reads as zero, so Append then skips trimming for that call.
    if (!count.Ok() || sqlite3_step(*count) != SQLITE_ROW) return 0;
    return static_cast<std::size_t>(sqlite3_column_int64(*count, 0));
}

}  // namespace Analytics
