#pragma once
/// The persistent key/value store: typed values under text keys in one SQLite file of the
/// writable folder. Absent keys read as the type's zero (or the given default). Every set is
/// committed before it returns, so a crash of the process right after loses nothing (a power
/// cut may take back the last sets, never leaving a torn store). A store file that is not
/// a database or is damaged is moved aside (with one log line) and a fresh one is used.
/// A failed write (full disk, read-only folder) is logged once and loses nothing stored before.
#include <string>

struct sqlite3;

namespace engine {

class Store {
public:
    static Store* getInstance();
    /// Opens (or creates) the store file; closes a store that was open. Opened lazily at
    /// "<writable path>/store.sqlite" on first use when never called.
    bool open(const std::string& filePath);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& getPath() const { return path_; }

    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0.f);
    std::string getStringForKey(const std::string& key, const std::string& def = "");
    /// Each returns whether the value was committed (kept if the process dies next).
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);

    /// Folds the write-ahead log of the store file at `path` into the file and syncs it,
    /// through a connection of its own: safe on any thread, whatever the store object's own
    /// connection is doing (for a process that must end while its main thread is stuck). False
    /// when the file cannot be opened or the fold could not finish.
    static bool foldLog(const std::string& path);

private:
    Store() = default;
    void ensureOpen();
    /// Opens `filePath` and checks it is a sound store; returns the SQLite result (db_ stays
    /// null unless it is SQLITE_OK).
    int openChecked(const std::string& filePath);
    bool write(const std::string& key, int type, const void* value);
    sqlite3* db_ = nullptr;
    std::string path_;
    bool openAttempted_ = false;  // lazy opening is tried once, not on every call
    bool writeFailureLogged_ = false;
};

}  // namespace engine
