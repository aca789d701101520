/*
 * Opens, checks, reads and writes one SQLite file of JSON rows keyed by id. Open goes through
 * OpenChecked; only a damaged file is renamed and a new one opened in its place, while other
 * failures leave the file alone and yield null. LoadAll reads the rows back and hands the ids of
 * those that do not parse to Write, which makes its changes in one transaction. The connection is
 * opened without SQLite's own mutex, so two threads must not use one store at the same time.
 */
#include "analytics/EventStore.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/platform/PersistentStorage.h"

namespace Analytics {

namespace {

// INTEGER PRIMARY KEY makes id the table's own row key, so the caller's ids are kept as given and
// ORDER BY id needs no sort.
const char* Schema =
    "CREATE TABLE IF NOT EXISTS records (id INTEGER PRIMARY KEY, json TEXT NOT NULL)";

// Enough for a full queue's worth of changes; beyond it the log file is truncated back.
const char* Setup =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=524288;";

// The handle is null when sqlite3_open_v2 could not even allocate the connection.
std::string ErrorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// A statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        _ok = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return _ok; }
    sqlite3_stmt* operator*() const { return _stmt; }

private:
    sqlite3_stmt* _stmt = nullptr;
    bool _ok = false;
};

enum class Opened { Usable, Damaged, Unavailable };

bool IsDamage(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xFF gives 11, which is SQLITE_CORRUPT.
    int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Opens the file and checks that it is a sound database with our table.
Opened OpenChecked(const std::string& path, const char* vfs, sqlite3*& outDb, std::string& error) {
    outDb = nullptr;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(path.c_str(), &db, flags, vfs);
    auto fail = [&](int failed, std::string why) {
        error = std::move(why);
        sqlite3_close(db);
        return IsDamage(failed) ? Opened::Damaged : Opened::Unavailable;
    };
    // A failed open usually still hands back a handle, which carries the message and has to be
    // closed.
    if (code != SQLITE_OK) return fail(code, ErrorOf(db));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 200);
    // Opening alone does not read the file's content, so one that is not a database is first
    // noticed by these statements.
    for (const char* sql : {Setup, Schema})
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(sqlite3_extended_errcode(db), ErrorOf(db));
    Statement check(db, "PRAGMA quick_check");
    if (!check.Ok()) return fail(sqlite3_extended_errcode(db), ErrorOf(db));
    int step = sqlite3_step(*check);
    if (step != SQLITE_ROW) return fail(sqlite3_extended_errcode(db), ErrorOf(db));
    const unsigned char* verdict = sqlite3_column_text(*check, 0);
    // quick_check reports damage as row text, not as an error code, so SQLITE_CORRUPT is passed by
    // hand to make the result Damaged.
    if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok")
        return fail(SQLITE_CORRUPT, "the database failed its integrity check");
    outDb = db;
    return Opened::Usable;
}

}  // namespace

std::unique_ptr<EventStore> EventStore::Open(const std::string& path, std::string& outError,
                                             std::vector<std::string>& outWarnings,
                                             const char* vfs) {
    outError.clear();
    sqlite3* db = nullptr;
    Opened opened = OpenChecked(path, vfs, db, outError);
    if (opened == Opened::Usable) return std::unique_ptr<EventStore>(new EventStore(db));
    if (opened == Opened::Unavailable) return nullptr;

    std::error_code ec;
    std::string aside = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        outError += "; cannot move it aside: " + ec.message();
        return nullptr;
    }
    // The side files belong to the database just moved; left here, they would sit beside the fresh
    // one under its name.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    outWarnings.push_back("analytics queue \"" + path + "\" is damaged (" + outError +
                          "); moved aside to \"" + aside + "\"");
    opened = OpenChecked(path, vfs, db, outError);
    if (opened == Opened::Usable) return std::unique_ptr<EventStore>(new EventStore(db));
    return nullptr;
}

EventStore::~EventStore() { sqlite3_close(_db); }

std::vector<StoredRecord> EventStore::LoadAll(std::size_t& outDiscarded, std::string& outError) {
    std::vector<StoredRecord> out;
    std::vector<int64_t> bad;
    outDiscarded = 0;
    outError.clear();
    Statement select(_db, "SELECT id, json FROM records ORDER BY id");
    if (!select.Ok()) {
        outError = ErrorOf(_db);
        return out;
    }
    int step;
    while ((step = sqlite3_step(*select)) == SQLITE_ROW) {
        int64_t id = sqlite3_column_int64(*select, 0);
        // A null text becomes an empty string, which is not valid JSON, so the row ends up in bad.
        const unsigned char* text = sqlite3_column_text(*select, 1);
        std::string json = text ? reinterpret_cast<const char*>(text) : "";
        // Our own rows; one that no longer parses is damage and goes nowhere.
        if (nlohmann::json::accept(json))
            out.push_back({id, std::move(json)});
        else
            bad.push_back(id);
    }
    // An error midway throws away the rows already read: the caller gets the whole table or
    // nothing.
    if (step != SQLITE_DONE) {
        outError = ErrorOf(_db);
        out.clear();
        return out;
    }
    // Counted only once the delete has committed; if it fails the count stays 0 and the next load
    // meets the same rows.
    if (!bad.empty() && Write({}, bad).empty()) outDiscarded = bad.size();
    return out;
}

std::string EventStore::Write(const std::vector<StoredRecord>& inserts,
                              const std::vector<int64_t>& removals, bool clear) {
    // IMMEDIATE takes the write lock at the start, so a busy database fails here, with nothing to
    // roll back.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return ErrorOf(_db);
    auto failed = [this] {
        // Read before the rollback, which would replace the connection's last error.
        std::string error = ErrorOf(_db);
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    };
    // Runs before the inserts, so that records given in the same call survive the clear.
    if (clear && sqlite3_exec(_db, "DELETE FROM records", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    if (!inserts.empty()) {
        Statement insert(_db, "INSERT OR REPLACE INTO records (id, json) VALUES (?1, ?2)");
        if (!insert.Ok()) return failed();
        for (const StoredRecord& record : inserts) {
            sqlite3_bind_int64(*insert, 1, record.id);
            // SQLITE_STATIC makes no copy; the text stays valid because inserts outlives the
            // statement.
            sqlite3_bind_text(*insert, 2, record.json.data(), static_cast<int>(record.json.size()),
                              SQLITE_STATIC);
            if (sqlite3_step(*insert) != SQLITE_DONE) return failed();
            sqlite3_reset(*insert);
        }
    }
    if (!removals.empty()) {
        Statement remove(_db, "DELETE FROM records WHERE id = ?1");
        if (!remove.Ok()) return failed();
        for (int64_t id : removals) {
            sqlite3_bind_int64(*remove, 1, id);
            if (sqlite3_step(*remove) != SQLITE_DONE) return failed();
            sqlite3_reset(*remove);
        }
    }
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    // Deletes leave the log as long as the rows were; a checkpoint hands it back.
    if (clear || !removals.empty())
        sqlite3_exec(_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    Engine::PersistentStorage::Changed();
    return {};
}

}  // namespace Analytics
