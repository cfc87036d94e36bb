#include "engine/Store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/Runtime.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

enum ValueType { kInt, kReal, kText };

// Durability choices. The store holds progress and settings that the game writes one value at
// a time, on the main thread, and never flushes:
//  - journal_mode=WAL with synchronous=NORMAL: a commit appends to the write-ahead log and
//    returns without waiting for the disk. A killed process loses nothing (the log is in the
//    operating system's hands once the write returns); a power cut may take back the last few
//    commits but always leaves a consistent store (log frames are checksummed, a torn tail is
//    dropped). The log is synced and folded into the database at checkpoints, every 100 pages.
//    (Rollback journalling with full syncs made every set wait for three or four fsyncs, about
//    2 ms on an ordinary disk: too slow for a write between two frames.)
//  - WAL mode needs its log and index files beside the store. Where they cannot be made (a
//    read-only data folder, a full disk) the store is opened read-only as it stands on disk, so
//    what was stored still reads and every set fails (and says so once).
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA wal_autocheckpoint=100;"
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

// The files SQLite keeps beside a store: they belong to it and go where it goes.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// "file:" URI of a path for a read-only, immutable open.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* const hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool quickCheckOk(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return false;
    bool ok = false;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        ok = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
    }
    sqlite3_finalize(st);
    return ok;
}

// A free name next to `path` for keeping a damaged store: "<path>.damaged", then ".damaged.1"...
std::string asideName(const std::string& path) {
    std::error_code ec;
    std::string name = path + ".damaged";
    for (int i = 1; fs::exists(name, ec) && i < 1000; ++i) name = path + ".damaged." + std::to_string(i);
    return name;
}

}  // namespace

Store* Store::getInstance() {
    static Store* instance = new Store();
    return instance;
}

int Store::openChecked(const std::string& filePath) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 1000);
        rc = sqlite3_exec(db, kSetup, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && !quickCheckOk(db)) rc = SQLITE_CORRUPT;
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return rc;
    }
    db_ = db;
    return SQLITE_OK;
}

bool Store::open(const std::string& filePath) {
    close();
    openAttempted_ = true;
    path_ = filePath;
    std::error_code ec;
    const fs::path parent = fs::path(filePath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    int rc = openChecked(filePath);
    if (rc == SQLITE_OK) return true;

    // A store that cannot be opened for writing where it stands (a read-only folder, a full
    // disk or a file-size limit that leaves no room for the log and its index) is read as it is
    // on disk; every set then fails and the first failure is logged. A busy store (another
    // process holds it) is not opened behind its back.
    const int primary = rc & 0xff;
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    const bool folderWritable = ::access(folder.c_str(), W_OK) == 0;
    const bool cannotWrite = primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                             (primary == SQLITE_CANTOPEN && !folderWritable);
    if (cannotWrite && fs::exists(filePath, ec)) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(immutableUri(filePath).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                SQLITE_OK &&
            quickCheckOk(db)) {
            db_ = db;
            return true;
        }
        sqlite3_close(db);
    }

    // Not a database, damaged, or unreadable: keep the file for inspection and start afresh.
    // Anything else (a busy lock, an I/O error) says nothing about the file, which stays put.
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN;
    if (damaged && fs::exists(filePath, ec)) {
        const std::string aside = asideName(filePath);
        fs::rename(filePath, aside, ec);
        if (!ec) {
            // A journal or log left beside a damaged store must not be played into the fresh one.
            for (const char* companion : kCompanions)
                if (fs::exists(filePath + companion, ec)) fs::rename(filePath + companion, aside + companion, ec);
            log("%s", ("engine: store " + filePath + " is damaged or unreadable; kept as " + aside +
                       ", starting a fresh store")
                          .c_str());
            rc = openChecked(filePath);
            if (rc == SQLITE_OK) return true;
        }
    }
    log("%s", ("engine: cannot open the store " + filePath + " (" + sqlite3_errstr(rc) + "); values will not be kept")
                  .c_str());
    return false;
}

void Store::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    openAttempted_ = false;
    writeFailureLogged_ = false;
}

bool Store::foldLog(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 100);  // a commit of the other connection ends within that
        // A first read opens the log (a checkpoint on a connection that has read nothing yet
        // finds no log and does nothing).
        rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

void Store::ensureOpen() {
    if (db_ || openAttempted_) return;
    open(Files::getInstance()->getWritablePath() + "store.sqlite");
}

namespace {
// Runs `fn(stmt)` on the value row of `key`, if there is one; false when absent or unreadable.
template <class Fn>
bool readValue(sqlite3* db, const std::string& key, Fn fn) {
    if (!db) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL;
    if (found) fn(st);
    sqlite3_finalize(st);
    return found;
}
}  // namespace

bool Store::getBoolForKey(const std::string& key, bool def) {
    ensureOpen();
    bool v = def;
    readValue(db_, key, [&](sqlite3_stmt* st) { v = sqlite3_column_int64(st, 0) != 0; });
    return v;
}

int Store::getIntegerForKey(const std::string& key, int def) {
    ensureOpen();
    int v = def;
    readValue(db_, key, [&](sqlite3_stmt* st) { v = sqlite3_column_int(st, 0); });
    return v;
}

float Store::getFloatForKey(const std::string& key, float def) {
    ensureOpen();
    float v = def;
    readValue(db_, key, [&](sqlite3_stmt* st) { v = static_cast<float>(sqlite3_column_double(st, 0)); });
    return v;
}

std::string Store::getStringForKey(const std::string& key, const std::string& def) {
    ensureOpen();
    std::string v = def;
    readValue(db_, key, [&](sqlite3_stmt* st) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        v.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    });
    return v;
}

bool Store::hasKey(const std::string& key) {
    ensureOpen();
    return readValue(db_, key, [](sqlite3_stmt*) {});
}

bool Store::write(const std::string& key, int type, const void* value) {
    ensureOpen();
    int rc = SQLITE_CANTOPEN;
    if (db_) {
        sqlite3_stmt* st = nullptr;
        // Autocommit: the statement is its own transaction, committed (and synced) on return.
        rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            switch (type) {
                case kInt: sqlite3_bind_int64(st, 2, *static_cast<const long long*>(value)); break;
                case kReal: sqlite3_bind_double(st, 2, *static_cast<const double*>(value)); break;
                default: {
                    const auto* s = static_cast<const std::string*>(value);
                    sqlite3_bind_text(st, 2, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
                }
            }
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
    }
    if (rc != SQLITE_OK) {
        if (!writeFailureLogged_) {
            writeFailureLogged_ = true;
            log("%s", ("engine: store write failed (" + std::string(sqlite3_errstr(rc)) + "); earlier values are kept")
                          .c_str());
        }
        return false;
    }
    return true;
}

bool Store::setBoolForKey(const std::string& key, bool value) {
    const long long v = value ? 1 : 0;
    return write(key, kInt, &v);
}

bool Store::setIntegerForKey(const std::string& key, int value) {
    const long long v = value;
    return write(key, kInt, &v);
}

bool Store::setFloatForKey(const std::string& key, float value) {
    const double v = value;
    return write(key, kReal, &v);
}

bool Store::setStringForKey(const std::string& key, const std::string& value) { return write(key, kText, &value); }

}  // namespace engine
