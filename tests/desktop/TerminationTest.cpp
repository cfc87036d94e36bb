// A signal while the game is stuck in a frame that never ends: the watcher must end the
// process itself, promptly, with the store's log folded into the store file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/Files.h"
#include "engine/Store.h"
#include "hosts/desktop/Termination.h"
#include "tests/desktop/SignalAndWait.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

int readKey(const fs::path& store, const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

TEST(TerminationTest, ASignalDuringAFrameThatNeverEndsEndsTheProcessWithTheStoreFolded) {
    const testenv::TempDir folder("strandix-termination");
    ASSERT_TRUE(folder.made());
    const fs::path dir = folder.path();
    const fs::path store = dir / "store.sqlite";

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Files::getInstance()->setWritablePath(dir.string());
        desktop::termination::install(store.string());
        engine::Store::getInstance()->setIntegerForKey("level", 7);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        // The frame that never ends: it never reaches the boundary that asks stopRequested().
        for (volatile unsigned spin = 0;; spin = spin + 1) {
        }
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_GT(fs::file_size(store.string() + "-wal"), 0u) << "the value should sit in the log before the signal";

    std::chrono::steady_clock::duration took{};
    const std::optional<int> ended = desktop_test::signalAndWait(child, SIGTERM, std::chrono::seconds(5), took);
    ASSERT_TRUE(ended) << "the process ignored SIGTERM";
    const int status = *ended;
    EXPECT_LT(took, std::chrono::seconds(2));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    // Folded: the log is empty and the store file alone holds the value.
    EXPECT_EQ(fs::file_size(store.string() + "-wal"), 0u);
    fs::remove(store.string() + "-wal");
    fs::remove(store.string() + "-shm");
    EXPECT_EQ(readKey(store, "level"), 7);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
