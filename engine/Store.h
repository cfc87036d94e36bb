#pragma once
/// The persistent key/value store: typed values under text keys in one SQLite file of the
/// writable folder. Absent keys read as the type's zero (or the given default).
///
/// Every set is committed before it returns: a killed or crashed process keeps it. A commit is
/// not synced to the disk, though: a power cut may take back the sets of the last moments (never
/// leaving a torn store); `checkpoint()` makes everything committed so far safe from that too.
/// Sets that belong together go through `commitTogether`, so a crash keeps all of them or none.
///
/// A file that SQLite reports damaged or not a database, or whose table is not the store's, is
/// moved aside after every key that still reads has been carried into a fresh store (one log
/// line with the counts): the keys the table still yields, and for a damaged store those on
/// its intact pages too (read from the pages, where the table cannot be walked to them). The
/// keys lost are counted against those known: listed, found, or as many as the store held when
/// it was last opened or closed (kept in the file's header). A store that cannot be opened for another reason (no file handles
/// left, a read-only folder, a full disk) stays as it is: it is read as it stands (through its
/// log) where possible, sets fail, and one log line says so. A failed set loses nothing stored
/// before.
///
/// Another process may share the store (a second game on the same folder). A write never waits
/// for it longer than a few milliseconds: a set or `commitTogether` that finds the store busy is
/// queued, in order, and carried out again between frames (`retryQueued`, from the frame loop)
/// until the store is free; meanwhile gets read the queued values. A queued `commitTogether` runs
/// its function again when it is retried, so what it reads inside is what is stored then. A
/// queued write is kept only once it is retried: a process killed before that loses it, and
/// `close()` waits up to a second for the store before giving up on what is still queued.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class StoreCheckpointer;

class Store {
public:
    static Store* getInstance();
    /// Opens (or creates) the store file; closes a store that was open. Opened lazily at
    /// defaultPath() on first use when never called. True when values read (false: the session
    /// runs without a store, and every get reads the default).
    bool open(const std::string& filePath);
    /// "<writable path>store.sqlite": the file of the game's store.
    static std::string defaultPath();
    /// Folds the log into the store file, syncs it and closes the store (a few milliseconds of
    /// disk work; for the game's end). The next use opens the default path again.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& getPath() const { return path_; }

    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0.f);
    std::string getStringForKey(const std::string& key, const std::string& def = "");
    /// Each returns whether the value was committed (kept if the process dies next); inside
    /// `commitTogether`, whether it was taken into the commit.
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);

    /// Runs `writes` (sets on this store, and the gets they need) as one commit: a crash keeps
    /// every one of them or none, and no other process writes between its gets and its sets.
    /// Returns whether they were committed or queued behind another process's lock (then
    /// `writes` runs again when they are retried: it must not do twice what it does once, such as
    /// adding to a count it did not read from the store); when one of them fails, none is kept.
    /// Called inside another `commitTogether`, it joins that commit.
    bool commitTogether(const std::function<void()>& writes);

    /// Carries out the writes queued behind another process's lock, without waiting for it:
    /// called by the frame loop after every frame (nothing to do costs nothing). True when
    /// nothing is left queued.
    bool retryQueued();
    /// How many writes wait for the store (for tests and the log).
    size_t queuedWrites() const { return queued_.size(); }

    /// Folds the write-ahead log into the store file and syncs both, on the calling thread (a
    /// few milliseconds of disk work): for moments the player cannot feel, such as the game
    /// going to the background. Afterwards even a power cut keeps every commit made so far.
    /// Sets never wait for this; while the game runs the log is folded on a worker thread.
    bool checkpoint();

    /// Waits, at most `limit`, until the worker has finished every fold of the log asked of it
    /// so far (true at once when none was asked). For tests, which must not guess how long a
    /// fold takes on a busy disk.
    bool waitForBackgroundFolds(std::chrono::milliseconds limit);

    /// Folds the write-ahead log of the store file at `path` into the file and syncs it,
    /// through a connection of its own: safe on any thread, whatever the store object's own
    /// connection is doing (for a process that must end while its main thread is stuck). False
    /// when the file cannot be opened or the fold could not finish.
    static bool foldLog(const std::string& path);

    /// Called on the main thread after every commit of the store's connection (a set, or a
    /// `commitTogether`), once it is in the log: for a host whose files live in memory until it
    /// writes them out itself (the browser's), so that it can do so soon after a change. It runs
    /// inside SQLite's commit, so it must not use the store; it should only note the change.
    /// Empty for none.
    static void setCommitListener(std::function<void()> listener);

private:
    Store() = default;
    ~Store();
    void ensureOpen();
    /// The open that follows a failed one: sets a damaged store aside, or reads one that cannot
    /// be written as it stands. `rc` is what opening it for writing gave.
    bool recover(const std::string& filePath, int rc, bool foreign, int sysErr);
    bool write(const std::string& key, int type, const void* value);
    struct Queued;
    bool set(const std::string& key, const Queued& value);
    /// The value a queued write set under `key`, or null.
    const Queued* aheadOf(const std::string& key) const;
    /// Logs the first failed write of a session with what failed (`rc`, or why the store could
    /// only be read).
    void logWriteFailure(int rc);
    /// Queues `writes` behind a busy store and runs it once at once, its sets going to the
    /// values read ahead of the file.
    void queue(std::function<void()> writes);
    /// Runs the queued writes as one commit, waiting at most `waitMs` for the lock.
    bool runQueued(int waitMs);
    /// Logs the first failure of a session; later ones are the same story.
    void logFailureOnce(const std::string& line);
    std::string readOnlyBecause_;  // why the store could only be read, when it could
    static int onCommit(void* self, sqlite3* db, const char* name, int logPages);
    static std::function<void()>& committed();

    /// The prepared read of one key's value (kept while the connection is open: a screen reads
    /// a few keys a pack, and compiling the statement was most of each read).
    sqlite3_stmt* readStatement();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* read_ = nullptr;  // of db_; finalized before it closes
    std::string path_;
    bool openAttempted_ = false;  // lazy opening is tried once, not on every call
    bool failureLogged_ = false;
    int batchDepth_ = 0;          // nesting of commitTogether calls
    bool batchFailed_ = false;    // a set inside the current commitTogether failed
    /// A value a queued write set: its type (ValueType in Store.cpp) and its text or number.
    struct Queued {
        int type = 0;
        long long integer = 0;
        double real = 0;
        std::string text;
    };
    std::vector<std::function<void()>> queued_;  // writes waiting for the lock, in order
    std::map<std::string, Queued> ahead_;        // what they set, read before the file
    bool queuing_ = false;                       // a queued write runs to learn what it sets
    bool replaying_ = false;                     // the queued writes run in their commit
    std::unique_ptr<StoreCheckpointer> checkpointer_;  // started when the log first grows long
};

}  // namespace engine
