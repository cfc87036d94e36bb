#include "engine/Store.h"

#include <errno.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/BackgroundWork.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

enum ValueType { kInt, kReal, kText };

// Durability choices. The store holds progress and settings that the game writes a few values
// at a time, on the main thread, and never flushes:
//  - journal_mode=WAL with synchronous=NORMAL: a commit appends to the write-ahead log and
//    returns without syncing (about 25 us). A killed process loses nothing: the log is in the
//    operating system's hands once the write returns. A power cut may take back the commits
//    made since the last checkpoint but always leaves a consistent store (log frames are
//    checksummed; a torn tail is dropped). (Rollback journalling with full syncs made every set
//    wait for three or four fsyncs, about 2 ms on an ordinary disk: too slow between frames.)
//  - Checkpoints (syncing the log and folding it into the store file) cost milliseconds, so the
//    main thread never runs one while playing: when the log passes kCheckpointPages a worker
//    thread folds it with its own connection, and the game asks for one when it goes to the
//    background. Closing the store folds the rest.
//  - WAL mode needs its log and index files beside the store. Where they cannot be made (a
//    read-only data folder, a full disk, no file handles left) the store is read as it stands
//    (through its log, when it has one) and every set fails.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// What SQLite keeps in its schema for that statement: a kv table that reads otherwise (another
// key type, constraints, triggers, indexes that can refuse or delete rows) is not the store's.
constexpr const char* kStoredTable = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr int kCheckpointPages = 100;
// How long a write on the game's thread waits for another process's lock before it is queued
// (a commit of the other game takes well under a millisecond; a frame's budget is 16).
constexpr int kWriteWaitMs = 4;
// How long the game's end waits for the lock before what is still queued is given up.
constexpr int kCloseWaitMs = 1000;

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The files SQLite keeps beside a store: they belong to it and go where it goes.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string uriOf(const std::string& path, const char* query) {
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
    return uri + "?" + query;
}

// SQLITE_OK when the database checks sound, SQLITE_CORRUPT when the check finds damage, or the
// error that kept the check from running (which says nothing about the file).
int quickCheck(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            rc = text && std::string(reinterpret_cast<const char*>(text)) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

enum class Shape { Absent, Ours, Foreign };

// Whether the schema holds the store's own kv table, nothing of that name, or something else
// under it or attached to it (a view, another table shape, triggers, indexes). Returns the
// error that kept the schema from being read, or SQLITE_OK.
int readShape(sqlite3* db, Shape& shape) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT type, sql FROM sqlite_schema WHERE tbl_name = 'kv' COLLATE NOCASE OR name = 'kv' COLLATE NOCASE", -1,
        &st, nullptr);
    int rows = 0;
    bool ours = true;
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        const unsigned char* type = sqlite3_column_text(st, 0);
        const unsigned char* sql = sqlite3_column_text(st, 1);
        ours = ours && type && sql && std::string(reinterpret_cast<const char*>(type)) == "table" &&
               std::string(reinterpret_cast<const char*>(sql)) == kStoredTable;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    shape = rows == 0 ? Shape::Absent : rows == 1 && ours ? Shape::Ours : Shape::Foreign;
    return SQLITE_OK;
}

// Keeps the number of keys in the file's header (its user version): a salvage of the file
// counts the keys it could not save against it. Done when the store opens and closes; a
// failure (a busy or read-only store) changes nothing.
void recordKeyCount(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    long long keys = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        keys = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (keys >= 0) exec(db, ("PRAGMA user_version = " + std::to_string(std::min<long long>(keys, INT32_MAX))).c_str());
}

// How opening a store file for writing went: `db` is set when it is sound; otherwise `rc` is
// SQLite's answer and `foreign` says the database is sound but its kv table is not the store's.
struct Attempt {
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    bool foreign = false;
    int sysErr = 0;  // the operating system's error behind `rc`, when there was one
};

Attempt openWritable(const std::string& path) {
    Attempt a;
    sqlite3* db = nullptr;
    a.rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (a.rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 1000);
        a.rc = quickCheck(db);
    }
    // Judged before anything is written, so a file set aside is kept exactly as it was found.
    Shape shape = Shape::Absent;
    if (a.rc == SQLITE_OK) a.rc = readShape(db, shape);
    if (a.rc == SQLITE_OK && shape == Shape::Foreign) {
        a.rc = SQLITE_CORRUPT;
        a.foreign = true;
    }
    if (a.rc == SQLITE_OK) a.rc = exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
    if (a.rc == SQLITE_OK && shape == Shape::Absent) a.rc = exec(db, kCreateTable);
    if (a.rc != SQLITE_OK) {
        a.sysErr = db ? sqlite3_system_errno(db) : errno;
        sqlite3_close(db);
        return a;
    }
    sqlite3_busy_timeout(db, kWriteWaitMs);
    a.db = db;
    return a;
}

// What kept the store from being written, in the player's words where the operating system said.
std::string describeFailure(int rc, int sysErr) {
    switch (sysErr) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EMFILE:
        case ENFILE: return "too many open files";
        case EACCES:
        case EPERM: return "no permission to write in its folder";
        case EROFS: return "its folder is on a read-only file system";
        default: break;
    }
    if ((rc & 0xff) == SQLITE_FULL) return "the disk is full";
    return sqlite3_errstr(rc);
}

// Only what SQLite itself finds wrong with the file counts as damage; any other failure (no file
// handles, no space, no permission, a lock) says nothing about it.
bool isDamage(int rc, bool foreign) {
    const int primary = rc & 0xff;
    return foreign || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool nonEmptyFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

// The store as it stands, read-only, for a folder where its log and index cannot be made. With
// no log, the file is all there is (opened as immutable, which needs no index). With a log, the
// file and its log are copied to a private temporary folder, where SQLite can read through the
// log, and the result is copied into memory; sets to it fail.
sqlite3* openReadOnly(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    sqlite3* db = nullptr;
    if (!nonEmptyFile(path + "-wal")) {
        if (sqlite3_open_v2(uriOf(path, "immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                SQLITE_OK &&
            quickCheck(db) == SQLITE_OK)
            return db;
        sqlite3_close(db);
        return nullptr;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "strandix-store-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return nullptr;
    const std::string copy = pattern + "/store.sqlite";
    sqlite3* memory = nullptr;
    if (fs::copy_file(path, copy, ec) && fs::copy_file(path + "-wal", copy + "-wal", ec) &&
        sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK && quickCheck(db) == SQLITE_OK &&
        sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db, "main");
        const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (sqlite3_backup_finish(backup) != SQLITE_OK || !copied || exec(memory, "PRAGMA query_only=1") != SQLITE_OK) {
            sqlite3_close(memory);
            memory = nullptr;
        }
    } else {
        sqlite3_close(memory);
        memory = nullptr;
    }
    sqlite3_close(db);
    fs::remove_all(pattern, ec);
    return memory;
}

// ---- reading the store's rows from the pages themselves ------------------------------------------
//
// Where the table cannot be walked (a page on the way is damaged, the file was cut short), the
// rows still sit on the pages that are intact. The kv table is a WITHOUT ROWID table, so SQLite
// keeps it as an index b-tree: each cell of its leaf and interior pages holds a whole row as a
// record (key text, value). The file's pages (with the newest committed copy of each from the
// log) are read as SQLite lays them out, pages on the free list skipped (they hold old rows),
// and every cell that decodes cleanly as a row of the store, on a page whose keys run in order,
// is a row found.

constexpr size_t kMaxScannedBytes = 64u << 20;  // a store holds kilobytes; more is not a store

uint32_t be(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

std::vector<uint8_t> readBounded(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0 || size > kMaxScannedBytes) return bytes;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) bytes.clear();
    return bytes;
}

// SQLite's variable-length integer at `at` (at most 9 bytes, within `end`); false past the end.
bool varint(const uint8_t* base, size_t& at, size_t end, uint64_t& v) {
    v = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return false;
        const uint8_t b = base[at++];
        if (i == 8) {
            v = v << 8 | b;
            return true;
        }
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return true;
}

// One decoded column of a record.
struct Column {
    uint64_t type = 0;  // SQLite's serial type
    std::string bytes;  // its content as stored
};

class PageImage {
public:
    // The pages of the store file at `path` and of its log, `pageSize` bytes each.
    PageImage(const std::vector<uint8_t>& file, const std::vector<uint8_t>& log, size_t pageSize) : size_(pageSize) {
        for (size_t at = 0; at + pageSize <= file.size(); at += pageSize)
            pages_[static_cast<uint32_t>(at / pageSize) + 1] = file.data() + at;
        // The log: a 32-byte header, then frames of a 24-byte header and a page. Frames of the
        // log's current salt up to its last commit are the newest copies.
        if (log.size() >= 32 && (be(log.data(), 4) & 0xFFFFFFFE) == 0x377F0682 && be(log.data() + 8, 4) == pageSize) {
            std::map<uint32_t, const uint8_t*> pending;
            for (size_t at = 32; at + 24 + pageSize <= log.size(); at += 24 + pageSize) {
                const uint8_t* frame = log.data() + at;
                if (std::memcmp(frame + 8, log.data() + 16, 8) != 0) break;  // an older generation
                pending[be(frame, 4)] = frame + 24;
                if (be(frame + 4, 4) != 0) {  // a commit: everything so far counts
                    for (const auto& page : pending) pages_[page.first] = page.second;
                    pending.clear();
                }
            }
        }
    }
    const uint8_t* page(uint32_t number) const {
        auto it = pages_.find(number);
        return it == pages_.end() ? nullptr : it->second;
    }
    const std::map<uint32_t, const uint8_t*>& pages() const { return pages_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    std::map<uint32_t, const uint8_t*> pages_;
};

// The pages on the file's free list (old rows live there), as far as the list reads.
std::set<uint32_t> freePages(const PageImage& image) {
    std::set<uint32_t> free;
    const uint8_t* first = image.page(1);
    if (!first) return free;
    uint32_t trunk = be(first + 32, 4);
    for (int trunks = 0; trunk != 0 && trunks < 100000 && free.insert(trunk).second; ++trunks) {
        const uint8_t* p = image.page(trunk);
        if (!p) break;
        const uint32_t leaves = std::min<uint32_t>(be(p + 4, 4), static_cast<uint32_t>((image.size() - 8) / 4));
        for (uint32_t i = 0; i < leaves; ++i) free.insert(be(p + 8 + 4 * i, 4));
        trunk = be(p, 4);
    }
    return free;
}

// The payload of a cell of an index b-tree page: `local` bytes on the page, the rest along its
// chain of overflow pages. False when the chain leaves the file or loops.
bool payloadOf(const PageImage& image, const uint8_t* page, size_t at, uint64_t total, std::string& out) {
    const size_t usable = image.size();
    const size_t maxLocal = (usable - 12) * 64 / 255 - 23, minLocal = (usable - 12) * 32 / 255 - 23;
    if (total > kMaxScannedBytes) return false;
    size_t local = static_cast<size_t>(total);
    if (total > maxLocal) {
        const size_t k = minLocal + static_cast<size_t>((total - minLocal) % (usable - 4));
        local = k <= maxLocal ? k : minLocal;
    }
    if (at + local > usable) return false;
    out.assign(reinterpret_cast<const char*>(page + at), local);
    if (local == total) return true;
    if (at + local + 4 > usable) return false;
    uint32_t next = be(page + at + local, 4);
    std::set<uint32_t> seen;
    while (out.size() < total) {
        const uint8_t* overflow = next ? image.page(next) : nullptr;
        if (!overflow || !seen.insert(next).second) return false;
        const size_t take = std::min<size_t>(usable - 4, static_cast<size_t>(total) - out.size());
        out.append(reinterpret_cast<const char*>(overflow + 4), take);
        next = be(overflow, 4);
    }
    return true;
}

// The columns of a record; false when it does not decode cleanly.
bool decodeRecord(const std::string& record, std::vector<Column>& columns) {
    const auto* base = reinterpret_cast<const uint8_t*>(record.data());
    size_t at = 0;
    uint64_t headerSize = 0;
    if (!varint(base, at, record.size(), headerSize) || headerSize > record.size() || headerSize < at) return false;
    std::vector<uint64_t> types;
    while (at < headerSize) {
        uint64_t type = 0;
        if (!varint(base, at, static_cast<size_t>(headerSize), type) || type == 10 || type == 11) return false;
        types.push_back(type);
    }
    size_t body = static_cast<size_t>(headerSize);
    for (uint64_t type : types) {
        static const size_t kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        const uint64_t length = type < 10 ? kFixed[type] : (type - 12 - (type & 1)) / 2;
        if (length > record.size() - body) return false;
        columns.push_back({type, record.substr(body, static_cast<size_t>(length))});
        body += static_cast<size_t>(length);
    }
    return body == record.size();
}

// A column's value as SQLite would hand it over (a fresh value the caller frees).
sqlite3_value* valueOf(sqlite3* scratch, const Column& c) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(scratch, "SELECT ?1", -1, &st, nullptr) != SQLITE_OK) return nullptr;
    const auto* b = reinterpret_cast<const uint8_t*>(c.bytes.data());
    if (c.type >= 1 && c.type <= 6) {
        int64_t v = static_cast<int8_t>(b[0]);  // sign from the first byte
        for (size_t i = 1; i < c.bytes.size(); ++i) v = static_cast<int64_t>(static_cast<uint64_t>(v) << 8 | b[i]);
        sqlite3_bind_int64(st, 1, v);
    } else if (c.type == 7) {
        uint64_t bits = 0;
        for (size_t i = 0; i < 8; ++i) bits = bits << 8 | b[i];
        double d;
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_bind_double(st, 1, d);
    } else if (c.type == 8 || c.type == 9) {
        sqlite3_bind_int(st, 1, c.type == 9 ? 1 : 0);
    } else if (c.type >= 12 && (c.type & 1)) {
        sqlite3_bind_text(st, 1, c.bytes.data(), static_cast<int>(c.bytes.size()), SQLITE_TRANSIENT);
    } else if (c.type >= 12) {
        sqlite3_bind_blob(st, 1, c.bytes.data(), static_cast<int>(c.bytes.size()), SQLITE_TRANSIENT);
    }
    sqlite3_value* v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_value_dup(sqlite3_column_value(st, 0)) : nullptr;
    sqlite3_finalize(st);
    return v;
}

// The rows on the pages of `image`: key → value (the caller frees the values).
void rowsOnPages(const PageImage& image, sqlite3* scratch, std::map<std::string, sqlite3_value*>& rows) {
    const std::set<uint32_t> free = freePages(image);
    const size_t usable = image.size();
    for (const auto& [number, page] : image.pages()) {
        if (free.count(number)) continue;
        const size_t header = number == 1 ? 100 : 0;
        const uint8_t type = page[header];
        if (type != 0x0A && type != 0x02) continue;  // index b-tree pages only
        const size_t pointers = header + (type == 0x02 ? 12 : 8);
        const size_t cells = be(page + header + 3, 2);
        if (pointers + 2 * cells > usable) continue;
        std::vector<std::pair<std::string, sqlite3_value*>> found;
        bool clean = true;
        for (size_t i = 0; clean && i < cells; ++i) {
            size_t at = be(page + pointers + 2 * i, 2);
            if (at < pointers + 2 * cells || at >= usable) {
                clean = false;
                break;
            }
            if (type == 0x02) at += 4;  // the left child's page number
            uint64_t total = 0;
            std::string record;
            std::vector<Column> columns;
            clean = varint(page, at, usable, total) && payloadOf(image, page, at, total, record) &&
                    decodeRecord(record, columns) && columns.size() == 2 && columns[0].type >= 13 &&
                    (columns[0].type & 1) && (found.empty() || found.back().first < columns[0].bytes);
            if (!clean) break;
            if (columns[1].type == 0) continue;  // a NULL value reads as absent anyway
            sqlite3_value* v = valueOf(scratch, columns[1]);
            if (v) found.emplace_back(columns[0].bytes, v);
        }
        // A page whose cells do not all read as rows in order is not a page of the table.
        for (auto& row : found) {
            if (clean && !rows.count(row.first)) rows.emplace(row.first, row.second);
            else sqlite3_value_free(row.second);
        }
    }
}

// The rows of the store file at `path` (and its log) read from its pages, and the key count it
// last recorded in its header (0 when none).
void scanPages(const std::string& path, std::map<std::string, sqlite3_value*>& rows, int& lastKnownKeys) {
    const std::vector<uint8_t> file = readBounded(path), log = readBounded(path + "-wal");
    lastKnownKeys = 0;
    if (file.empty()) return;
    sqlite3* scratch = nullptr;
    if (sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(scratch);
        return;
    }
    // The page size the header gives, else the likely ones (a damaged header says nothing).
    std::vector<size_t> sizes;
    if (file.size() >= 100 && std::memcmp(file.data(), "SQLite format 3", 16) == 0) {
        const size_t stated = be(file.data() + 16, 2) == 1 ? 65536 : be(file.data() + 16, 2);
        if (stated >= 512 && stated <= 65536 && (stated & (stated - 1)) == 0) sizes.push_back(stated);
    }
    if (sizes.empty()) sizes = {4096, 1024, 2048, 8192, 16384, 32768, 65536, 512};
    for (size_t size : sizes) {
        PageImage image(file, log, size);
        std::map<std::string, sqlite3_value*> found;
        rowsOnPages(image, scratch, found);
        if (const uint8_t* first = image.page(1); first && std::memcmp(first, "SQLite format 3", 16) == 0)
            lastKnownKeys = static_cast<int>(std::min<uint32_t>(be(first + 60, 4), INT32_MAX));
        if (found.size() > rows.size()) std::swap(found, rows);
        for (auto& row : found) sqlite3_value_free(row.second);
    }
    sqlite3_close(scratch);
}

// What could be read out of a damaged store: each key with its value (types kept), and how many
// listed keys would not read.
class Salvage {
public:
    Salvage() = default;
    Salvage(const Salvage&) = delete;
    Salvage& operator=(const Salvage&) = delete;
    ~Salvage() {
        for (auto& row : rows) sqlite3_value_free(row.second);
    }
    std::vector<std::pair<std::string, sqlite3_value*>> rows;
    int lost = 0;
};

// Lists the keys of a scan in `order`; false when the scan stopped at an error.
bool listKeys(sqlite3* db, const char* order, std::set<std::string>& keys) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT key FROM kv ORDER BY key ") + order;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const void* bytes = sqlite3_column_blob(st, 0);
        keys.emplace(bytes ? static_cast<const char*>(bytes) : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// The value of `key` found by walking the table from one end (`order`), comparing keys only, so
// that neither a seek nor another row's value (which may be what is damaged) is read on the way.
sqlite3_value* lookUp(sqlite3* db, const std::string& key, const char* order) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT value FROM kv WHERE +key = ?1 ORDER BY key ") + order + " LIMIT 1";
    sqlite3_value* value = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_value_dup(sqlite3_column_value(st, 0));
    }
    sqlite3_finalize(st);
    return value;
}

// Reads every key of the kv table of `path` that still reads, row by row: the keys are listed
// first (from both ends, so damage in the middle of the table hides only what lies inside it),
// then each value is read on its own, so a damaged value costs only its own key. (A store holds
// tens of keys, so walking the table once per key costs nothing.) With `fromPages` (a damaged
// store, not a sound database of another shape) the rows on the file's intact pages are added.
void salvage(const std::string& path, bool fromPages, Salvage& out) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
    }
    // Only a real table is read: a view of that name could compute rows without end.
    sqlite3_stmt* st = nullptr;
    bool isTable = false;
    if (db && sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv' COLLATE NOCASE",
                                 -1, &st, nullptr) == SQLITE_OK)
        isTable = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    std::set<std::string> keys;
    if (isTable && !listKeys(db, "ASC", keys)) listKeys(db, "DESC", keys);
    for (const std::string& key : keys) {
        sqlite3_value* value = lookUp(db, key, "ASC");
        if (!value) value = lookUp(db, key, "DESC");
        if (value && sqlite3_value_type(value) == SQLITE_NULL) {  // reads as absent anyway
            sqlite3_value_free(value);
            continue;
        }
        if (value) out.rows.emplace_back(key, value);
        else ++out.lost;
    }
    sqlite3_close(db);
    if (!fromPages) return;
    // What the walk could not reach may still sit on intact pages.
    std::map<std::string, sqlite3_value*> onPages;
    int lastKnown = 0;
    scanPages(path, onPages, lastKnown);
    std::set<std::string> saved;
    for (const auto& row : out.rows) saved.insert(row.first);
    for (auto& row : onPages) {
        if (!saved.count(row.first)) {
            if (keys.count(row.first)) --out.lost;  // listed, unreadable by the walk, found here
            keys.insert(row.first);
            saved.insert(row.first);
            out.rows.emplace_back(row.first, row.second);
        } else {
            sqlite3_value_free(row.second);
        }
    }
    // Lost: the keys known to have been there (listed, found, or as many as the store last
    // counted) that were not saved.
    const int known = std::max(static_cast<int>(keys.size()), lastKnown);
    out.lost = std::max(out.lost, known - static_cast<int>(out.rows.size()));
}

// Writes `rows` into a new store file at `path` in one commit (a rollback journal, so that once
// closed the file is complete on its own); false when that fails.
bool writeStore(const std::string& path, const Salvage& rows) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              exec(db, "PRAGMA journal_mode=DELETE") == SQLITE_OK && exec(db, kCreateTable) == SQLITE_OK &&
              exec(db, "BEGIN") == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &st, nullptr) ==
                   SQLITE_OK;
    for (size_t i = 0; ok && i < rows.rows.size(); ++i) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, rows.rows[i].first.data(), static_cast<int>(rows.rows[i].first.size()), SQLITE_STATIC);
        sqlite3_bind_value(st, 2, rows.rows[i].second);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    ok = ok && exec(db, "COMMIT") == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    return ok;
}

// Moves a store file and the files SQLite keeps beside it; false when the file itself stays.
bool moveStore(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) return false;
    for (const char* companion : kCompanions) {
        std::error_code gone;
        if (fs::exists(from + companion, gone)) fs::rename(from + companion, to + companion, gone);
    }
    return true;
}

void removeStore(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    for (const char* companion : kCompanions) fs::remove(path + companion, ec);
}

// A free name next to `path` for keeping a damaged store: "<path>.damaged", then ".damaged.1"...
std::string asideName(const std::string& path) {
    std::error_code ec;
    std::string name = path + ".damaged";
    for (int i = 1; fs::exists(name, ec) && i < 1000; ++i) name = path + ".damaged." + std::to_string(i);
    return name;
}

std::string salvageName(const std::string& path) { return path + ".salvage"; }

// A write past a file-size limit raises SIGXFSZ, whose default action ends the process; the
// write itself then fails with EFBIG, which SQLite reports like a full disk. A host that
// handles the signal itself is left alone.
void ignoreFileSizeSignal() {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

// Folds the log into the store file on a thread of its own, with its own connection, when the
// main connection's commits have made the log long. A passive checkpoint never blocks the
// writer: it copies what was committed before it began and lets new commits append meanwhile.
class StoreCheckpointer {
public:
    explicit StoreCheckpointer(std::string path) : path_(std::move(path)), owner_(::getpid()) {
        thread_.reset(new std::thread([this] { run(); }));
    }
    ~StoreCheckpointer() {
        // A forked child has the object but not the thread (nor a usable lock): leave both.
        if (::getpid() != owner_) {
            (void)thread_.release();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_->join();
    }
    void request() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requested_ = true;
        }
        wake_.notify_one();
    }
    /// Waits until every fold asked for has finished, at most `limit`; false if one is still due.
    bool waitIdle(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return idle_.wait_for(lock, limit, [this] { return !requested_ && !folding_; });
    }

private:
    void run() {
        sqlite3* db = nullptr;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return requested_ || stop_; });
            if (stop_) break;
            requested_ = false;
            folding_ = true;
            lock.unlock();
            // A connection learns that the store is in WAL mode from its first read.
            if (!db && (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                        exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1") != SQLITE_OK)) {
                sqlite3_close(db);
                db = nullptr;
            }
            if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
            folding_ = false;
            idle_.notify_all();
        }
        lock.unlock();
        sqlite3_close(db);
    }

    std::string path_;
    pid_t owner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool requested_ = false;
    bool folding_ = false;
    bool stop_ = false;
    std::unique_ptr<std::thread> thread_;
};

Store::~Store() = default;

Store* Store::getInstance() {
    static Store* instance = new Store();
    return instance;
}

int Store::onCommit(void* self, sqlite3* db, const char* name, int logPages) {
    auto* store = static_cast<Store*>(self);
    if (logPages >= kCheckpointPages) {
        if (BackgroundWork::onThreads()) {
            if (!store->checkpointer_) store->checkpointer_.reset(new StoreCheckpointer(store->path_));
            store->checkpointer_->request();
        } else {
            // No thread to hand it to: folded here, as SQLite's own automatic checkpoint does.
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
    }
    if (committed()) committed()();
    return SQLITE_OK;
}

std::function<void()>& Store::committed() {
    static auto* listener = new std::function<void()>();
    return *listener;
}

void Store::setCommitListener(std::function<void()> listener) { committed() = std::move(listener); }

bool Store::open(const std::string& filePath) {
    close();
    openAttempted_ = true;
    path_ = filePath;
    ignoreFileSizeSignal();
    std::error_code ec;
    const fs::path parent = fs::path(filePath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    // A salvaged store waiting for its last rename (the process died between setting the damaged
    // one aside and putting the salvaged one in its place) is the store.
    if (!fs::exists(filePath, ec) && fs::exists(salvageName(filePath), ec)) fs::rename(salvageName(filePath), filePath, ec);

    Attempt a = openWritable(filePath);
    if (!a.db) return recover(filePath, a.rc, a.foreign, a.sysErr);
    db_ = a.db;
    sqlite3_wal_hook(db_, &Store::onCommit, this);
    recordKeyCount(db_);
    return true;
}

bool Store::recover(const std::string& filePath, int rc, bool foreign, int sysErr) {
    std::error_code ec;
    const int primary = rc & 0xff;
    if (isDamage(rc, foreign) && fs::exists(filePath, ec)) {
        // Damaged, not a database, or not the store's table: carry what still reads into a new
        // file beside it, keep the old one for inspection, and put the new one in its place.
        Salvage saved;
        salvage(filePath, !foreign, saved);
        const std::string fresh = salvageName(filePath);
        removeStore(fresh);
        const bool carried = writeStore(fresh, saved);
        if (!carried) removeStore(fresh);
        const std::string aside = asideName(filePath);
        if (moveStore(filePath, aside)) {
            if (carried) fs::rename(fresh, filePath, ec);
            const int kept = carried && !ec ? static_cast<int>(saved.rows.size()) : 0;
            const int lost = saved.lost + static_cast<int>(saved.rows.size()) - kept;
            Attempt a = openWritable(filePath);
            std::string line = "engine: store " + filePath + " is damaged (" +
                               (foreign ? std::string("not the store's table") : std::string(sqlite3_errstr(rc))) +
                               "); kept as " + aside + "; " + std::to_string(kept) + " keys saved, " +
                               std::to_string(lost) + " lost";
            if (a.db) {
                log("%s", line.c_str());
                db_ = a.db;
                sqlite3_wal_hook(db_, &Store::onCommit, this);
                return true;
            }
            rc = a.rc;
            sysErr = a.sysErr;
        } else {
            removeStore(fresh);
        }
    } else if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
        // Healthy as far as anyone can tell, but not writable now (a read-only folder, a full
        // disk, no file handles left): read it as it stands; sets fail and the first says so.
        // A busy store belongs to another process and is not read behind its back.
        if ((db_ = openReadOnly(filePath))) {
            readOnlyBecause_ = describeFailure(rc, sysErr);
            return true;
        }
    }
    logFailureOnce("engine: cannot open the store " + filePath + " (" + describeFailure(rc, sysErr) +
                   "); it is left as it is and values will not be kept this session");
    return false;
}

void Store::logWriteFailure(int rc) {
    const std::string why = !readOnlyBecause_.empty() ? "the store could only be read: " + readOnlyBecause_
                            : db_ ? describeFailure(rc, sqlite3_system_errno(db_))
                                  : describeFailure(rc, 0);
    logFailureOnce("engine: store write failed (" + why + "); earlier values are kept");
}

void Store::logFailureOnce(const std::string& line) {
    if (failureLogged_) return;
    failureLogged_ = true;
    log("%s", line.c_str());
}

void Store::close() {
    if (!queued_.empty() && !runQueued(kCloseWaitMs))
        log("engine: store %s stayed busy; %zu queued writes are not kept", path_.c_str(), queued_.size());
    queued_.clear();
    ahead_.clear();
    if (db_ && readOnlyBecause_.empty()) recordKeyCount(db_);
    // The worker's connection goes first, so that closing the last one folds the whole log into
    // the store file and removes it.
    checkpointer_.reset();
    sqlite3_finalize(read_);  // (a connection with a statement left does not close)
    read_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    openAttempted_ = false;
    failureLogged_ = false;
    batchDepth_ = 0;
    batchFailed_ = false;
    readOnlyBecause_.clear();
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

std::string Store::defaultPath() { return Files::getInstance()->getWritablePath() + "store.sqlite"; }

void Store::ensureOpen() {
    if (db_ || openAttempted_) return;
    open(defaultPath());
}

bool Store::waitForBackgroundFolds(std::chrono::milliseconds limit) {
    return !checkpointer_ || checkpointer_->waitIdle(limit);
}

bool Store::checkpoint() {
    ensureOpen();
    if (!db_ || batchDepth_ > 0) return false;
    runQueued(100);  // the player cannot feel this wait: the game is going to the background
    int logPages = 0, folded = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logPages, &folded);
    return rc == SQLITE_OK;
}

sqlite3_stmt* Store::readStatement() {
    if (!db_ || read_) return read_;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &read_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read_);
        read_ = nullptr;
    }
    return read_;
}

namespace {
// Runs `fn(stmt)` on the value row of `key`, if there is one; false when absent or unreadable.
// The statement is reset at once, so it holds no read of the store between calls.
template <class Fn>
bool readValue(sqlite3_stmt* st, const std::string& key, Fn fn) {
    if (!st) return false;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL;
    if (found) fn(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return found;
}
}  // namespace

bool Store::getBoolForKey(const std::string& key, bool def) {
    ensureOpen();
    if (const Queued* q = aheadOf(key)) return q->type == kText ? std::atoll(q->text.c_str()) != 0 : q->integer != 0;
    bool v = def;
    readValue(readStatement(), key, [&](sqlite3_stmt* st) { v = sqlite3_column_int64(st, 0) != 0; });
    return v;
}

int Store::getIntegerForKey(const std::string& key, int def) {
    ensureOpen();
    if (const Queued* q = aheadOf(key))
        return q->type == kText ? std::atoi(q->text.c_str()) : static_cast<int>(q->type == kReal ? q->real : q->integer);
    int v = def;
    readValue(readStatement(), key, [&](sqlite3_stmt* st) { v = sqlite3_column_int(st, 0); });
    return v;
}

float Store::getFloatForKey(const std::string& key, float def) {
    ensureOpen();
    if (const Queued* q = aheadOf(key))
        return q->type == kText ? std::strtof(q->text.c_str(), nullptr)
                                : static_cast<float>(q->type == kReal ? q->real : q->integer);
    float v = def;
    readValue(readStatement(), key, [&](sqlite3_stmt* st) { v = static_cast<float>(sqlite3_column_double(st, 0)); });
    return v;
}

std::string Store::getStringForKey(const std::string& key, const std::string& def) {
    ensureOpen();
    if (const Queued* q = aheadOf(key))
        return q->type == kText ? q->text : q->type == kReal ? std::to_string(q->real) : std::to_string(q->integer);
    std::string v = def;
    readValue(readStatement(), key, [&](sqlite3_stmt* st) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        v.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    });
    return v;
}

bool Store::hasKey(const std::string& key) {
    ensureOpen();
    return aheadOf(key) || readValue(readStatement(), key, [](sqlite3_stmt*) {});
}

const Store::Queued* Store::aheadOf(const std::string& key) const {
    if (ahead_.empty() || replaying_) return nullptr;  // replayed writes read their own commit
    auto it = ahead_.find(key);
    return it == ahead_.end() ? nullptr : &it->second;
}

bool Store::write(const std::string& key, int type, const void* value) {
    Queued v;
    v.type = type;
    switch (type) {
        case kInt: v.integer = *static_cast<const long long*>(value); break;
        case kReal: v.real = *static_cast<const double*>(value); break;
        default: v.text = *static_cast<const std::string*>(value);
    }
    return set(key, v);
}

bool Store::set(const std::string& key, const Queued& v) {
    ensureOpen();
    if (queuing_) {
        ahead_[key] = v;
        return true;
    }
    if (batchDepth_ > 0 && batchFailed_) return false;  // the commit is lost already
    // A set made while earlier ones wait for the lock waits behind them, so that the store never
    // holds a later value under an earlier one.
    const auto later = [this, key, v] { set(key, v); };
    if (batchDepth_ == 0 && !retryQueued()) {
        queue(later);
        return true;
    }
    int rc = SQLITE_CANTOPEN;
    if (db_) {
        sqlite3_stmt* st = nullptr;
        // Outside commitTogether the statement is its own transaction, committed on return.
        rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            switch (v.type) {
                case kInt: sqlite3_bind_int64(st, 2, v.integer); break;
                case kReal: sqlite3_bind_double(st, 2, v.real); break;
                default: sqlite3_bind_text(st, 2, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
            }
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
    }
    if (isBusy(rc) && batchDepth_ == 0) {
        queue(later);
        return true;
    }
    if (rc != SQLITE_OK) {
        if (batchDepth_ > 0) batchFailed_ = true;
        logWriteFailure(rc);
        return false;
    }
    return true;
}

void Store::queue(std::function<void()> writes) {
    if (!writes) return;
    queued_.push_back(writes);
    queuing_ = true;
    ++batchDepth_;
    writes();
    --batchDepth_;
    queuing_ = false;
}

bool Store::runQueued(int waitMs) {
    if (queued_.empty()) return true;
    if (!db_ || batchDepth_ > 0) return false;
    sqlite3_busy_timeout(db_, waitMs);
    const int rc = exec(db_, "BEGIN IMMEDIATE");
    sqlite3_busy_timeout(db_, kWriteWaitMs);
    if (rc != SQLITE_OK) {
        if (isBusy(rc)) return false;
        logWriteFailure(rc);
        queued_.clear();  // the store refuses writes for another reason: they would never go in
        ahead_.clear();
        return false;
    }
    const std::vector<std::function<void()>> work = queued_;
    replaying_ = true;
    ++batchDepth_;
    batchFailed_ = false;
    for (const auto& writes : work) writes();
    --batchDepth_;
    replaying_ = false;
    const bool committed = !batchFailed_ && exec(db_, "COMMIT") == SQLITE_OK;
    if (!committed) exec(db_, "ROLLBACK");
    batchFailed_ = false;
    queued_.clear();
    ahead_.clear();
    if (!committed) logWriteFailure(SQLITE_ERROR);
    return committed;
}

bool Store::retryQueued() { return queued_.empty() || runQueued(0); }

bool Store::commitTogether(const std::function<void()>& writes) {
    ensureOpen();
    if (batchDepth_ > 0) {
        if (writes) writes();
        return !batchFailed_;
    }
    if (!queued_.empty() && !retryQueued()) {
        queue(writes);
        return true;
    }
    const int rc = db_ ? exec(db_, "BEGIN IMMEDIATE") : SQLITE_CANTOPEN;
    if (isBusy(rc)) {
        queue(writes);
        return true;
    }
    batchFailed_ = rc != SQLITE_OK;
    const bool began = !batchFailed_;
    ++batchDepth_;
    if (writes) writes();
    --batchDepth_;
    bool committed = false;
    if (began) {
        committed = !batchFailed_ && exec(db_, "COMMIT") == SQLITE_OK;
        if (!committed) exec(db_, "ROLLBACK");
    }
    if (!committed) logWriteFailure(began ? SQLITE_ERROR : rc);
    batchFailed_ = false;
    return committed;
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
