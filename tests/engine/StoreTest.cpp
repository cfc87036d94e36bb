#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <unistd.h>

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
// under another name; a fresh store opens, one line says so, and the game goes on.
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
        {"unreadable", [](const std::string& p) { std::filesystem::permissions(p, std::filesystem::perms::none); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "unreadable" && geteuid() == 0) continue;  // root reads anything
        const std::string path = env.dataDir() + c.name + ".sqlite";
        ASSERT_TRUE(store()->open(path));
        for (int i = 0; i < 150; ++i) store()->setStringForKey("key" + std::to_string(i), std::string(40, 'v'));
        store()->close();
        c.damage(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const std::string damaged = readAll(path);
        std::filesystem::permissions(path, std::filesystem::perms::none);
        if (std::string(c.name) != "unreadable")
            std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        LogCapture log;
        EXPECT_TRUE(store()->open(path));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(path + ".damaged"));
        EXPECT_EQ(store()->getStringForKey("key1"), "");
        EXPECT_TRUE(store()->setIntegerForKey("after", 1));
        store()->close();
        EXPECT_EQ(store()->getIntegerForKey("after"), 0) << "close() then a get reopens the default path";
        ASSERT_TRUE(store()->open(path));
        EXPECT_EQ(store()->getIntegerForKey("after"), 1);
        std::filesystem::permissions(path + ".damaged", std::filesystem::perms::owner_read);
        EXPECT_EQ(readAll(path + ".damaged"), damaged) << "the damaged file is kept as it was";
        store()->close();
    }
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
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        Store* s = Store::getInstance();
        s->open(path);
        int faults = 0;
        if (s->setIntegerForKey("kept", 10)) faults |= 1;
        if (s->setIntegerForKey("other", 1)) faults |= 2;
        if (s->getIntegerForKey("kept") != 9) faults |= 4;
        if (log.lines().size() != 1) faults |= 8;
        _exit(faults);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit 1/2: a refused write reported success; 4: value lost; 8: log lines";
    ASSERT_TRUE(store()->open(path));
    EXPECT_EQ(store()->getIntegerForKey("kept"), 9);
    EXPECT_FALSE(store()->hasKey("other"));
}
