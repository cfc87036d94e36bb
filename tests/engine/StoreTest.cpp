#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using testenv::EngineTest;
using testenv::LogCapture;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

Store* store() { return Store::getInstance(); }

}  // namespace

TEST_F(EngineTest, StoreAbsentKeysReadAsZeroOrTheDefault) {
    EXPECT_FALSE(store()->getBoolForKey("none"));
    EXPECT_EQ(store()->getIntegerForKey("none"), 0);
    EXPECT_EQ(store()->getFloatForKey("none"), 0.f);
    EXPECT_EQ(store()->getStringForKey("none"), "");
    EXPECT_EQ(store()->getIntegerForKey("none", 7), 7);
    EXPECT_FALSE(store()->hasKey("none"));
    EXPECT_EQ(store()->getPath(), env.dataDir() + "store.sqlite");
}

// Values survive closing and reopening, keep their type, and any text is a plain key (quotes,
// SQL, empty, non-ASCII) — nothing a key holds can change what the store does.
TEST_F(EngineTest, StoreKeepsTypedValuesAcrossReopening) {
    const std::string odd = "x'); DROP TABLE kv; --";
    ASSERT_TRUE(store()->setBoolForKey("b", true));
    ASSERT_TRUE(store()->setIntegerForKey("i", -123456));
    ASSERT_TRUE(store()->setFloatForKey("f", 0.1f));
    ASSERT_TRUE(store()->setStringForKey("s", "héllo\nworld"));
    ASSERT_TRUE(store()->setStringForKey(odd, "safe"));
    ASSERT_TRUE(store()->setIntegerForKey("", 5));
    ASSERT_TRUE(store()->setIntegerForKey("i2", 1));
    ASSERT_TRUE(store()->setIntegerForKey("i2", 2));  // overwrite
    store()->close();
    EXPECT_FALSE(store()->isOpen());
    EXPECT_TRUE(store()->getBoolForKey("b"));
    EXPECT_EQ(store()->getIntegerForKey("i"), -123456);
    EXPECT_EQ(store()->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(store()->getStringForKey("s"), "héllo\nworld");
    EXPECT_EQ(store()->getStringForKey(odd), "safe");
    EXPECT_EQ(store()->getIntegerForKey(""), 5);
    EXPECT_EQ(store()->getIntegerForKey("i2"), 2);
    EXPECT_EQ(store()->getStringForKey("i"), "-123456") << "a value reads as another type sensibly";
}

// "A crash loses nothing": a process that sets a value and dies at once, without closing the
// store, leaves the value on disk.
TEST_F(EngineTest, StoreSetIsDurableBeforeItReturns) {
    const std::string path = env.dataDir() + "store.sqlite";
    store()->close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Store::getInstance()->open(path);
        bool ok = Store::getInstance()->setIntegerForKey("progress", 41);
        _exit(ok ? 0 : 1);  // no close, no destructors
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << "nothing left half-written";
    EXPECT_EQ(store()->getIntegerForKey("progress"), 41);
}

// A store file that is not a database, or a database damaged inside, is kept beside the store
// under another name; whatever still reads is carried into a fresh store (never a garbled
// value), one line says how much, and the game goes on.
TEST_F(EngineTest, StoreRecoversFromADamagedFile) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& path);
    } cases[] = {
        {"not a database", [](const std::string& p) { writeAll(p, "this is a text file, not a store\n"); }},
        {"garbled header",
         [](const std::string& p) {
             std::string bytes = readAll(p);
             for (size_t i = 0; i < 100 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
             writeAll(p, bytes);
         }},
        {"damaged pages",
         [](const std::string& p) {
             std::string bytes = readAll(p);
             for (size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0x5A);
             writeAll(p, bytes);
         }},
    };
    const std::string value(40, 'v');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = env.dataDir() + c.name + ".sqlite";
        ASSERT_TRUE(store()->open(path));
        for (int i = 0; i < 150; ++i) store()->setStringForKey("key" + std::to_string(i), value);
        store()->close();
        c.damage(path);
        const std::string damaged = readAll(path);

        LogCapture log;
        EXPECT_TRUE(store()->open(path));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(path + ".damaged"));
        EXPECT_TRUE(log.contains("keys saved"));
        for (int i = 0; i < 150; ++i) {
            const std::string got = store()->getStringForKey("key" + std::to_string(i));
            EXPECT_TRUE(got.empty() || got == value) << "key" << i << " reads " << got;
        }
        EXPECT_TRUE(store()->setIntegerForKey("after", 1));
        store()->close();
        EXPECT_EQ(store()->getIntegerForKey("after"), 0) << "close() then a get reopens the default path";
        ASSERT_TRUE(store()->open(path));
        EXPECT_EQ(store()->getIntegerForKey("after"), 1);
        EXPECT_EQ(readAll(path + ".damaged"), damaged) << "the damaged file is kept as it was";
        store()->close();
    }
}

namespace {

// Runs SQL on a database file of its own connection (for shaping test stores by hand).
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

}  // namespace

// One damaged overflow page hides one value, not the store: every other key is carried into the
// fresh store, and the log counts what was saved and what was lost.
TEST_F(EngineTest, StoreCarriesEveryKeyThatStillReadsOutOfADamagedStore) {
    const std::string path = env.dataDir() + "s.sqlite";
    ASSERT_TRUE(store()->open(path));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(store()->setStringForKey("lvl_wld_progress_" + std::to_string(i), "0,9,3,0"));
    ASSERT_TRUE(store()->setIntegerForKey("__sett__bdiamonds", 12));
    ASSERT_TRUE(store()->setFloatForKey("__sett__ratio", 0.25f));
    ASSERT_TRUE(store()->setStringForKey("big", std::string(30000, 'Z')));  // spans overflow pages
    store()->close();

    // An overflow page is a page-number link (4 bytes) followed by payload: break the link of
    // the first page that is all payload.
    std::string bytes = readAll(path);
    const size_t page = 4096;
    size_t broken = 0;
    for (size_t at = page; at + page <= bytes.size() && !broken; at += page)
        if (bytes.find_first_not_of('Z', at + 4) >= at + page) broken = at;
    ASSERT_NE(broken, 0u) << "no overflow page found";
    bytes[broken] = bytes[broken + 1] = bytes[broken + 2] = bytes[broken + 3] = static_cast<char>(0x7F);
    writeAll(path, bytes);

    LogCapture log;
    ASSERT_TRUE(store()->open(path));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("42 keys saved, 1 lost")) << log.lines()[0];
    for (int i = 0; i < 40; ++i) EXPECT_EQ(store()->getStringForKey("lvl_wld_progress_" + std::to_string(i)), "0,9,3,0");
    EXPECT_EQ(store()->getIntegerForKey("__sett__bdiamonds"), 12) << "values keep their type";
    EXPECT_EQ(store()->getFloatForKey("__sett__ratio"), 0.25f);
    EXPECT_FALSE(store()->hasKey("big"));
    EXPECT_TRUE(store()->setStringForKey("big", "again"));
    store()->close();
    ASSERT_TRUE(store()->open(path));
    EXPECT_EQ(store()->getIntegerForKey("__sett__bdiamonds"), 12) << "the carried keys are committed";
    EXPECT_EQ(store()->getStringForKey("big"), "again");
}

// A database whose kv table is not the store's (another shape, a trigger or an index that refuse
// or delete rows, a view) would fail or twist every write forever: it is set aside like a
// damaged one, after carrying the keys that read.
TEST_F(EngineTest, StoreSetsAsideATableOfAForeignShape) {
    struct Case {
        const char* name;
        const char* sql;
        int carried;
    } cases[] = {
        {"extra column", "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value, extra NOT NULL);"
                         "INSERT INTO kv VALUES ('a', 'x', 1), ('b', 2, 1);", 2},
        {"no unique key", "CREATE TABLE kv (key, value); INSERT INTO kv VALUES ('a', 'x'), ('b', 2);", 2},
        {"refusing trigger", "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                             "INSERT INTO kv VALUES ('a', 'x'), ('b', 2);"
                             "CREATE TRIGGER no BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END;", 2},
        {"unique value index", "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                               "INSERT INTO kv VALUES ('a', 'x'), ('b', 2); CREATE UNIQUE INDEX v ON kv (value);", 2},
        {"other columns", "CREATE TABLE KV (k, v); INSERT INTO KV VALUES ('a', 'x');", 0},
        {"a view", "CREATE VIEW kv AS SELECT 'a' AS key, 'x' AS value;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = env.dataDir() + c.name + ".sqlite";
        runSql(path, c.sql);
        const std::string found = readAll(path);
        LogCapture log;
        ASSERT_TRUE(store()->open(path));
        EXPECT_EQ(readAll(path + ".damaged"), found) << "the file set aside is kept as it was";
        EXPECT_TRUE(log.contains(std::to_string(c.carried) + " keys saved")) << (log.lines().empty() ? "" : log.lines()[0]);
        if (c.carried) {
            EXPECT_EQ(store()->getStringForKey("a"), "x");
            EXPECT_EQ(store()->getIntegerForKey("b"), 2);
        }
        EXPECT_TRUE(store()->setStringForKey("a", "y"));
        EXPECT_TRUE(store()->setStringForKey("c", "x")) << "a value another key holds is no conflict";
        EXPECT_EQ(store()->getStringForKey("a"), "y");
        store()->close();
    }
}

// A healthy store that cannot be opened right now (no file handles left, as under a low
// "ulimit -n") is not damage: it stays where it is, the session runs without saving, one log
// line says so, and the next session finds everything.
TEST_F(EngineTest, StoreLeavesAHealthyStoreInPlaceWhenItCannotBeOpenedNow) {
    const std::string path = env.dataDir() + "s.sqlite";
    ASSERT_TRUE(store()->open(path));
    ASSERT_TRUE(store()->setIntegerForKey("kept", 3));
    store()->close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for the store file itself, not for its log and index.
        const int lowest = ::open("/dev/null", O_RDONLY);
        ::close(lowest);
        rlimit limit{static_cast<rlim_t>(lowest + 1), static_cast<rlim_t>(lowest + 1)};
        setrlimit(RLIMIT_NOFILE, &limit);
        LogCapture log;
        Store* s = Store::getInstance();
        s->open(path);
        int faults = 0;
        if (s->setIntegerForKey("kept", 4)) faults |= 1;
        if (log.lines().size() != 1) faults |= 2;
        if (std::filesystem::exists(path + ".damaged")) faults |= 4;
        if (!std::filesystem::exists(path)) faults |= 8;
        _exit(faults);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit 1: a write reported success; 2: log lines; 4/8: the store was moved";
    ASSERT_TRUE(store()->open(path));
    EXPECT_EQ(store()->getIntegerForKey("kept"), 3);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

TEST_F(EngineTest, StoreMovesAsideWithoutOverwritingEarlierDamage) {
    const std::string path = env.dataDir() + "s.sqlite";
    LogCapture log;
    writeAll(path, "first");
    store()->open(path);
    store()->close();
    writeAll(path, "second");
    store()->open(path);
    EXPECT_EQ(readAll(path + ".damaged"), "first");
    EXPECT_EQ(readAll(path + ".damaged.1"), "second");
    EXPECT_EQ(log.lines().size(), 2u);
}

// A store another process holds locked is not damaged: it must stay where it is, untouched.
TEST_F(EngineTest, StoreLeavesALockedHealthyFileInPlace) {
    const std::string path = env.dataDir() + "s.sqlite";
    ASSERT_TRUE(store()->open(path));
    ASSERT_TRUE(store()->setIntegerForKey("kept", 3));
    store()->close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In WAL mode readers do not wait for a writer; a connection in exclusive locking mode keeps
    // everyone else out.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(store()->open(path));
        EXPECT_FALSE(log.contains(".damaged"));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    ASSERT_TRUE(store()->open(path));
    EXPECT_EQ(store()->getIntegerForKey("kept"), 3);
}

// A write the disk refuses (here: a file-size limit, which even root obeys) returns false, says
// so once, and loses nothing stored before.
TEST_F(EngineTest, StoreWriteFailureIsReportedOnceAndLosesNothing) {
    const std::string path = env.dataDir() + "s.sqlite";
    ASSERT_TRUE(store()->open(path));
    ASSERT_TRUE(store()->setIntegerForKey("kept", 9));
    store()->close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The store, not the test, keeps SIGXFSZ from ending the process.
        rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        Store* s = Store::getInstance();
        s->open(path);
        int faults = 0;
        if (s->setIntegerForKey("kept", 10)) faults |= 1;
        if (s->setIntegerForKey("other", 1)) faults |= 2;
        if (s->getIntegerForKey("kept") != 9) faults |= 4;
        if (s->commitTogether([s] {
                s->setIntegerForKey("kept", 11);
                s->setIntegerForKey("other", 2);
            }))
            faults |= 16;
        if (s->getIntegerForKey("kept") != 9 || s->hasKey("other")) faults |= 32;
        if (log.lines().size() != 1) faults |= 8;
        _exit(faults);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit 1/2/16: a refused write reported success; 4/32: a value changed or was "
                                         "lost; 8: log lines";
    ASSERT_TRUE(store()->open(path));
    EXPECT_EQ(store()->getIntegerForKey("kept"), 9);
    EXPECT_FALSE(store()->hasKey("other"));
}

// Sets made together are seen together: inside, each reads back at once; a nested call joins the
// outer commit; what one commit holds is kept as a whole.
TEST_F(EngineTest, StoreCommitsSetsTogether) {
    EXPECT_TRUE(store()->commitTogether([] {
        EXPECT_TRUE(store()->setStringForKey("lvl_wld_progress_w", "4,9,2,0"));
        EXPECT_EQ(store()->getStringForKey("lvl_wld_progress_w"), "4,9,2,0");
        EXPECT_TRUE(store()->commitTogether([] { EXPECT_TRUE(store()->setStringForKey("lvl_wld_w", "1,5")); }));
    }));
    store()->close();
    EXPECT_EQ(store()->getStringForKey("lvl_wld_progress_w"), "4,9,2,0");
    EXPECT_EQ(store()->getStringForKey("lvl_wld_w"), "1,5");
    EXPECT_TRUE(store()->commitTogether({})) << "an empty commit is no failure";
}

// The log is folded into the store file as it grows (on a worker, never in a set) and all of it
// on request, so it stays short over a long session of writes with pauses between them.
TEST_F(EngineTest, StoreFoldsItsLogAsItGrowsAndOnRequest) {
    const std::string path = env.dataDir() + "store.sqlite";
    const std::string text(3000, 'p');
    uintmax_t longest = 0;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(store()->setStringForKey("k" + std::to_string(i % 50), text + std::to_string(round)));
        longest = std::max(longest, std::filesystem::file_size(path + "-wal"));
        // A pause between bursts of writes, as play has: long enough for the worker's fold.
        ASSERT_TRUE(store()->waitForBackgroundFolds(std::chrono::seconds(20)));
    }
    // Unfolded, the log would hold every write (about 27 MB).
    EXPECT_LT(longest, 3u << 20) << "the log is folded as it grows";
    ASSERT_TRUE(store()->checkpoint());
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
    EXPECT_EQ(store()->getStringForKey("k49"), text + "19");
}

namespace {
// A second writer on the store file, as another game on the same folder is.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherWriter() { sqlite3_close(db_); }
    bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    std::string value(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        std::string v = "(absent)";
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};
}  // namespace

// Another process holding the write lock must not hold up the game's thread: the writes are
// queued (and read back at once), then carried out in order once the lock is let go; a queued
// commit reads what is stored when it is carried out, so the other process's write is kept.
TEST_F(EngineTest, StoreQueuesWritesBehindAnotherProcessesLockWithoutWaiting) {
    const std::string path = env.dataDir() + "s.sqlite";
    ASSERT_TRUE(store()->open(path));
    ASSERT_TRUE(store()->setIntegerForKey("count", 1));
    OtherWriter other(path);
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));

    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(store()->setStringForKey("name", "a"));
    const auto addOne = [] { store()->setIntegerForKey("count", store()->getIntegerForKey("count") + 1); };
    EXPECT_TRUE(store()->commitTogether(addOne));
    EXPECT_TRUE(store()->setStringForKey("name", "b"));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_LT(waited, std::chrono::milliseconds(100)) << "the game waited for the other process's lock";
    EXPECT_EQ(store()->queuedWrites(), 3u);
    EXPECT_EQ(store()->getStringForKey("name"), "b");
    EXPECT_EQ(store()->getIntegerForKey("count"), 2);
    EXPECT_FALSE(store()->retryQueued()) << "still locked";

    // The other process adds to the count under its lock, then lets go.
    ASSERT_TRUE(other.exec("UPDATE kv SET value = value + 10 WHERE key = 'count'"));
    ASSERT_TRUE(other.exec("COMMIT"));
    EXPECT_TRUE(store()->retryQueued());
    EXPECT_EQ(store()->queuedWrites(), 0u);
    EXPECT_EQ(other.value("count"), "12") << "both additions count";
    EXPECT_EQ(other.value("name"), "b") << "the later set is the one kept";

    // Queued writes still waiting when the game ends get the lock's last moment: a second.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    EXPECT_TRUE(store()->setIntegerForKey("late", 7));
    ASSERT_TRUE(other.exec("COMMIT"));
    store()->close();
    EXPECT_EQ(other.value("late"), "7");
}

namespace {
// The counts of the one "N keys saved, M lost" line of a salvage.
bool salvageCounts(const LogCapture& log, int& saved, int& lost) {
    for (const std::string& line : log.lines())
        if (const size_t at = line.find("; kept as "); at != std::string::npos) {
            const size_t counts = line.find("; ", at + 10);
            return counts != std::string::npos && std::sscanf(line.c_str() + counts, "; %d keys saved, %d lost", &saved, &lost) == 2;
        }
    return false;
}
}  // namespace

// Damage that the table walk cannot pass: the rows on the pages still intact are read from the
// pages themselves, and what is lost is counted against the keys the store last held (a store cut
// to half its pages said "0 keys saved, 0 lost" with every key gone; a zeroed leaf page cost 31
// keys and said "0 lost").
TEST_F(EngineTest, StoreSalvagesTheRowsOfIntactPagesAndCountsWhatIsLost) {
    const struct {
        const char* name;
        void (*damage)(std::string& bytes);
    } cases[] = {
        {"cut to half its pages", [](std::string& b) { b.resize(b.size() / 2 / 4096 * 4096); }},
        {"a zeroed leaf page", [](std::string& b) { std::fill(b.begin() + 5 * 4096, b.begin() + 6 * 4096, '\0'); }},
    };
    constexpr int kKeys = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = env.dataDir() + "salvage.sqlite";
        std::filesystem::remove(path + ".damaged");
        ASSERT_TRUE(store()->open(path));
        ASSERT_TRUE(store()->commitTogether([] {
            for (int i = 0; i < kKeys; ++i)
                store()->setStringForKey("lvl_wld_progress_" + std::to_string(1000 + i), "0,9,3,0;1,12,2,0;2,14,1,0;3,20,1,0;4,9,3,0;" + std::to_string(i));
        }));
        store()->close();
        std::string bytes = readAll(path);
        ASSERT_GT(bytes.size(), 12u * 4096) << "the rows fill many pages";
        c.damage(bytes);
        writeAll(path, bytes);

        LogCapture log;
        ASSERT_TRUE(store()->open(path));
        int saved = -1, lost = -1;
        ASSERT_TRUE(salvageCounts(log, saved, lost)) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_GT(saved, kKeys / 3) << "the rows of the intact pages are saved";
        EXPECT_GT(lost, 0);
        EXPECT_EQ(saved + lost, kKeys) << "every key is saved or counted lost";
        int reads = 0;
        for (int i = 0; i < kKeys; ++i) {
            const std::string got = store()->getStringForKey("lvl_wld_progress_" + std::to_string(1000 + i));
            if (got.empty()) continue;
            ++reads;
            EXPECT_EQ(got, "0,9,3,0;1,12,2,0;2,14,1,0;3,20,1,0;4,9,3,0;" + std::to_string(i));
        }
        EXPECT_EQ(reads, saved);
        store()->close();
        std::filesystem::remove(path);
    }
}
