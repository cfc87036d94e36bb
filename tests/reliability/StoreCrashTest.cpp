// Saves under faults: a writer killed at random moments while it stores settings and progress
// (every key must then hold the last value whose write had returned, or the one in flight, and
// keys written together must agree on which), a
// disk that fills up and a data folder that turns read-only (writes fail quietly, once in the
// log, and nothing stored before is lost).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/Settings.h"
#include "engine/Store.h"
#include "tests/reliability/SaveModel.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Store;

// The value the store holds under `key`, in the model's text form; false when absent.
bool stored(Store* store, const std::string& key, std::string& out) {
    if (!store->hasKey(key)) return false;
    if (key == "__sett__volume") out = std::to_string(store->getIntegerForKey(key));
    else if (key == "__sett__ratio") out = std::to_string(static_cast<int>(store->getFloatForKey(key)));
    else out = store->getStringForKey(key);
    return true;
}

std::string describe(const std::map<std::string, std::string>& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return "(absent)";
    return it->second.size() > 40 ? it->second.substr(0, 40) + "..." : it->second;
}

TEST(StoreCrashTest, EveryKeyKeepsTheLastReturnedWriteOrTheOneInFlightAcrossKills) {
    const char* killsText = std::getenv("STRANDIX_KILLS");
    const int kills = killsText ? std::atoi(killsText) : 1000;
    const testenv::TempDir folder("strandix-kills");
    ASSERT_TRUE(folder.made());
    const std::string& dir = folder.path();
    const std::string storePath = dir + "/store.sqlite";
    savemodel::writeLevelFile(savemodel::packageOf(dir));
    std::mt19937 rng(20261222u);

    savemodel::State returned;  // after every write whose return was reported
    int lastAck = 0;
    int killedMidRun = 0;  // kills that landed after the writer had returned at least one write
    int startUs = 0;       // from the start of the writer to its first returned write
    int disagreeing = 0;   // kills after which keys written together showed different writes
    int inFlightTogether = 0;  // kills that came while a write of several keys was the next one
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string start = std::to_string(lastAck + 1), ackFd = std::to_string(fds[1]);
        std::vector<std::string> args{STRANDIX_STORE_WRITER, dir, start, ackFd};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);

        // Let it run for a random while (from just before its first write returns to a few
        // dozen writes later), then kill it. The first run measures how long a start takes.
        const auto started = std::chrono::steady_clock::now();
        const int delayUs = k == 0 ? 1000000 : std::uniform_int_distribution<int>(startUs * 8 / 10, startUs * 3 / 2 + 15000)(rng);
        const auto until = started + std::chrono::microseconds(delayUs);
        int acksThisRun = 0;
        auto takeAcks = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            while (poll(&p, 1, timeoutMs) > 0) {
                int i = 0;
                const ssize_t n = read(fds[0], &i, sizeof i);
                if (n != static_cast<ssize_t>(sizeof i)) return;
                ASSERT_EQ(i, lastAck + 1) << "writes are acknowledged in order";
                returned.apply(i);
                lastAck = i;
                ++acksThisRun;
                timeoutMs = 0;
            }
        };
        while (std::chrono::steady_clock::now() < until) {
            takeAcks(0);
            if (k == 0 && acksThisRun > 0) {
                startUs = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::steady_clock::now() - started)
                                               .count());
                break;
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with status " << status;
        takeAcks(0);  // acknowledgements written before the kill are still in the pipe
        close(fds[0]);
        if (acksThisRun > 0) ++killedMidRun;

        // The store opens as it is, and each key is as written by an acknowledged write or the
        // one after it (in flight when the kill came).
        savemodel::State inFlight = returned;
        inFlight.apply(lastAck + 1);
        Store* store = Store::getInstance();
        ASSERT_TRUE(store->open(storePath)) << "after kill " << k;
        ASSERT_FALSE(fs::exists(storePath + ".damaged")) << "the store was found damaged after kill " << k;
        // Which of the two states each key shows; the keys of one solved level (its records and
        // the world's summary) must show the same one.
        bool allReturned = true, allInFlight = true;
        for (const char* key : savemodel::State::keys) {
            std::string value;
            const bool present = stored(store, key, value);
            auto accepts = [&](const savemodel::State& s) {
                auto it = s.values().find(key);
                return it == s.values().end() ? !present : present && it->second == value;
            };
            const bool isReturned = accepts(returned), isInFlight = accepts(inFlight);
            ASSERT_TRUE(isReturned || isInFlight)
                << "after kill " << k << ", last returned write " << lastAck << ": key " << key << " holds "
                << (present ? (value.size() > 40 ? value.substr(0, 40) + "..." : value) : "(absent)")
                << ", expected " << describe(returned.values(), key) << " or " << describe(inFlight.values(), key);
            allReturned = allReturned && isReturned;
            allInFlight = allInFlight && isInFlight;
        }
        if (!allReturned && !allInFlight) ++disagreeing;
        if (savemodel::writesTogether(lastAck + 1)) ++inFlightTogether;
        store->close();
    }
    // The kills really landed among the writes, not only before the store was open.
    EXPECT_GT(killedMidRun, kills / 10);
    EXPECT_GT(lastAck, kills);
    EXPECT_EQ(disagreeing, 0) << "a world's records and its summary must come from the same write";
    std::printf("%d kills, %d among the writes, %d writes returned, a start takes %d us; %d kills with a solved level "
                "next, %d left keys written together disagreeing\n",
                kills, killedMidRun, lastAck, startUs, inFlightTogether, disagreeing);
    RecordProperty("writes", lastAck);
    RecordProperty("start_us", startUs);
    RecordProperty("disagreeing", disagreeing);
}

// A folder on its own small file system (a tmpfs, when this process may mount one).
class SmallDisk {
public:
    explicit SmallDisk(const char* size) : folder_("strandix-disk") {
        mounted_ = folder_.made() &&
                   mount("tmpfs", dir().c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(dir().c_str(), MNT_DETACH);  // the folder itself goes after this
    }
    bool mounted() const { return mounted_; }
    bool makeReadOnly() {
        return mount(nullptr, dir().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    const std::string& dir() const { return folder_.path(); }

private:
    testenv::TempDir folder_;
    bool mounted_ = false;
};

int countLines(const testenv::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const std::string& l : log.lines()) n += l.find(text) != std::string::npos;
    return n;
}

// The disk fills up while the game keeps saving: the writes that do not fit return false, the
// log says so once, and every value whose write returned true reads back, now and after the
// store is reopened.
TEST(StoreFaultsTest, AFullDiskRefusesWritesQuietlyAndKeepsWhatWasStored) {
    SmallDisk disk("256k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    Store* store = Store::getInstance();
    const std::string path = disk.dir() + "/store.sqlite";
    ASSERT_TRUE(store->open(path));
    ASSERT_TRUE(store->setIntegerForKey("__sett__sett_volume", 4));
    std::map<std::string, std::string> kept;
    int refused = 0;
    testenv::LogCapture log;
    for (int i = 0; i < 400 && refused < 20; ++i) {
        const std::string key = "lvl_wld_progress_" + std::to_string(i % 60);
        const std::string value(4000 + i, static_cast<char>('a' + i % 26));
        if (store->setStringForKey(key, value)) kept[key] = value;
        else ++refused;
    }
    EXPECT_GT(refused, 0) << "the disk never filled up";
    EXPECT_EQ(countLines(log, "store write failed"), 1) << "the player is told once";
    EXPECT_EQ(store->getIntegerForKey("__sett__sett_volume"), 4);
    for (const auto& kv : kept) EXPECT_EQ(store->getStringForKey(kv.first), kv.second) << kv.first;
    store->close();
    ASSERT_TRUE(store->open(path));
    EXPECT_EQ(store->getIntegerForKey("__sett__sett_volume"), 4);
    for (const auto& kv : kept) EXPECT_EQ(store->getStringForKey(kv.first), kv.second) << kv.first;
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    store->close();
}

// The data folder turns read-only between two runs of the game: what was stored still reads,
// writes return false with one log line, and nothing is moved aside as damaged.
TEST(StoreFaultsTest, AReadOnlyFolderKeepsWhatWasStoredReadable) {
    SmallDisk disk("1m");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    Store* store = Store::getInstance();
    const std::string path = disk.dir() + "/store.sqlite";
    ASSERT_TRUE(store->open(path));
    ASSERT_TRUE(store->setIntegerForKey("__sett__bdiamonds", 7));
    ASSERT_TRUE(store->setStringForKey("lvl_wld_progress_classic", "0,9,3,0;1,12,2,0"));
    store->close();
    ASSERT_TRUE(disk.makeReadOnly());

    testenv::LogCapture log;
    store->open(path);
    EXPECT_EQ(store->getIntegerForKey("__sett__bdiamonds"), 7);
    EXPECT_EQ(store->getStringForKey("lvl_wld_progress_classic"), "0,9,3,0;1,12,2,0");
    EXPECT_FALSE(store->setIntegerForKey("__sett__bdiamonds", 6));
    EXPECT_FALSE(store->setIntegerForKey("__sett__sett_volume", 1));
    EXPECT_EQ(store->getIntegerForKey("__sett__bdiamonds"), 7);
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_EQ(log.lines().size(), 1u) << "the player is told once";
    EXPECT_EQ(countLines(log, "store write failed"), 1);
    store->close();
}

// A run of the game died (nothing folded its log into the store file), and by the next run the
// data folder is read-only: the stored values read as that run left them, through its log,
// whether or not the log's index file is still there.
TEST(StoreFaultsTest, AReadOnlyFolderReadsThroughTheLogACrashedRunLeft) {
    for (const bool keepIndex : {true, false}) {
        SCOPED_TRACE(keepIndex ? "with the index" : "without the index");
        SmallDisk disk("1m");
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        Store* store = Store::getInstance();
        const std::string path = disk.dir() + "/store.sqlite";
        ASSERT_TRUE(store->open(path));
        ASSERT_TRUE(store->setIntegerForKey("__sett__bdiamonds", 7));
        store->close();  // folded into the store file
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Store* s = Store::getInstance();
            const bool ok = s->open(path) && s->setIntegerForKey("__sett__bdiamonds", 6) &&
                            s->setStringForKey("lvl_wld_w", "1,5");
            _exit(ok ? 0 : 1);  // no close: both sets live only in the log
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_GT(fs::file_size(path + "-wal"), 0u);
        if (!keepIndex) fs::remove(path + "-shm");
        ASSERT_TRUE(disk.makeReadOnly());

        testenv::LogCapture log;
        ASSERT_TRUE(store->open(path));
        EXPECT_EQ(store->getIntegerForKey("__sett__bdiamonds"), 6);
        EXPECT_EQ(store->getStringForKey("lvl_wld_w"), "1,5");
        EXPECT_FALSE(store->setIntegerForKey("__sett__bdiamonds", 5));
        EXPECT_EQ(store->getIntegerForKey("__sett__bdiamonds"), 6);
        EXPECT_EQ(log.lines().size(), 1u);
        store->close();
    }
}

}  // namespace

namespace {
// The store's log lines when it is opened in a forked child that first does `fault` (so a
// limit it sets ends with the child), then tries one write.
std::string openLinesAfter(const std::string& path, const std::function<void()>& fault) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string lines;
        {
            testenv::LogCapture log;
            fault();
            Store::getInstance()->open(path);
            Store::getInstance()->setIntegerForKey("k", 2);
            for (const std::string& l : log.lines()) lines += l + "\n";
        }
        if (write(pipeEnds[1], lines.data(), lines.size()) < 0) _exit(2);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string lines;
    char buf[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buf, sizeof buf)) > 0;) lines.append(buf, static_cast<size_t>(n));
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return lines;
}
}  // namespace

// A store that cannot be opened for writing says what kept it: a full disk or no file handles
// left (both read "attempt to write a readonly database" before).
TEST(StoreFaultsTest, AnOpenThatFailsSaysWhatFailed) {
    SmallDisk disk("256k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    Store* store = Store::getInstance();
    const std::string path = disk.dir() + "/store.sqlite";
    ASSERT_TRUE(store->open(path));
    ASSERT_TRUE(store->setIntegerForKey("k", 1));
    store->close();

    const std::string noHandles = openLinesAfter(path, [] {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // Only the handles open now: the store's own files find none left.
        limit.rlim_cur = static_cast<rlim_t>(dup(0));
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    EXPECT_NE(noHandles.find("too many open files"), std::string::npos) << noHandles;

    // Filled to the last byte: the store's log and index cannot be made.
    {
        std::FILE* filler = std::fopen((disk.dir() + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        std::vector<char> block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        std::fclose(filler);
    }
    const std::string full = openLinesAfter(path, [] {});
    EXPECT_NE(full.find("the disk is full"), std::string::npos) << full;
}
