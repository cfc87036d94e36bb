// The store opening a database file of any content: the input is the file's bytes (a damaged
// store, a foreign database, or no database at all). Opening must never crash; whatever it
// decides (use the file, carry what reads into a fresh store, or go without), what the store
// then says it has committed must read back, now and after closing and opening it again, and a
// second opening must find a sound store and set nothing more aside.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Store.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// Keys the game keeps, read through every typed getter.
const char* const kKeys[] = {"__sett__init_cfg", "__sett__sett_volume", "__sett__bdiamonds", "lvl_wld_classic",
                             "lvl_wld_progress_classic", "", "kv", "x"};

void readEverything(engine::Store* store) {
    for (const char* key : kKeys) {
        store->hasKey(key);
        store->getBoolForKey(key);
        store->getIntegerForKey(key, 7);
        store->getFloatForKey(key, 0.5f);
        store->getStringForKey(key, "default");
    }
}

size_t asideCount(const std::string& dir) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        n += e.path().filename().string().find(".damaged") != std::string::npos;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::setUp(), true);
    (void)ready;
    // In memory where the system offers it: every input syncs the store a few times.
    static const std::string dir =
        (fs::is_directory("/dev/shm") ? "/dev/shm/strandix-fuzz-store-" + std::to_string(::getpid()) : fuzz::scratchDir() + "store") +
        "/";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string path = dir + "store.sqlite";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::Store* store = engine::Store::getInstance();
    const bool opened = store->open(path);
    readEverything(store);
    const bool kept = store->setStringForKey("lvl_wld_classic", "3,4");
    const bool together = store->commitTogether([store] {
        store->setIntegerForKey("__sett__bdiamonds", 12);
        store->setFloatForKey("__sett__ratio", 0.25f);
    });
    FUZZ_CHECK(opened || (!kept && !together), "a store that did not open keeps nothing");
    if (kept) FUZZ_CHECK(store->getStringForKey("lvl_wld_classic") == "3,4", "a committed set reads back");
    if (together) FUZZ_CHECK(store->getIntegerForKey("__sett__bdiamonds") == 12, "a committed batch reads back");
    store->checkpoint();
    store->close();

    // Opened again: the file is now either the one that was sound or the fresh one put in its
    // place, so nothing more is set aside, and every commit is there.
    const size_t aside = asideCount(dir);
    store->open(path);
    readEverything(store);
    FUZZ_CHECK(asideCount(dir) == aside, "a store the game has opened and closed is sound");
    if (kept) FUZZ_CHECK(store->getStringForKey("lvl_wld_classic") == "3,4", "a committed set survives reopening");
    if (together) {
        FUZZ_CHECK(store->getIntegerForKey("__sett__bdiamonds") == 12, "a committed batch survives reopening");
        FUZZ_CHECK(store->getFloatForKey("__sett__ratio") == 0.25f, "a committed batch survives reopening");
    }
    store->close();
    store->open(":memory:");
    fs::remove_all(dir, ec);
    return 0;
}
