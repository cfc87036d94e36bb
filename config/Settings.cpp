/*
 * Turns typed reads and writes into single calls on the engine store, under keys built by
 * stored(). The symbols choice travels the same integer path: symbolsShownOn() asks getSymbols(),
 * which reads the store afresh. No value is kept here, so a changed choice counts from the next
 * call.
 */
#include "config/Settings.h"

#include "engine/Store.h"

const char* const Settings::prefix = "__sett__";
const char* const Settings::kSymbolsOnDots = "sett_symbols";

namespace {
// For example, "init_cfg" is stored as "__sett__init_cfg"; callers pass the bare key.
std::string stored(const std::string& key) { return Settings::prefix + key; }
engine::Store* store() { return engine::Store::getInstance(); }
}  // namespace

void Settings::setVal(const std::string& key, int value) { store()->setIntegerForKey(stored(key), value); }
void Settings::setVal(const std::string& key, float value) { store()->setFloatForKey(stored(key), value); }
void Settings::setVal(const std::string& key, bool value) { store()->setBoolForKey(stored(key), value); }
void Settings::setVal(const std::string& key, const std::string& value) {
    store()->setStringForKey(stored(key), value);
}
int Settings::getIntVal(const std::string& key) { return store()->getIntegerForKey(stored(key), 0); }
float Settings::getFloatVal(const std::string& key) { return store()->getFloatForKey(stored(key), 0.f); }
bool Settings::getBoolVal(const std::string& key) { return store()->getBoolForKey(stored(key), false); }
std::string Settings::getVal(const std::string& key) { return store()->getStringForKey(stored(key), ""); }

Settings::Symbols Settings::getSymbols() {
    // Presence is tested first because getIntVal() gives 0 for an absent key, which would read as
    // Off.
    if (!store()->hasKey(stored(kSymbolsOnDots))) return Symbols::BigBoards;
    switch (getIntVal(kSymbolsOnDots)) {
        case 0: return Symbols::Off;
        case 1: return Symbols::On;
        default: return Symbols::BigBoards;
    }
}

void Settings::setSymbols(Symbols choice) { setVal(kSymbolsOnDots, static_cast<int>(choice)); }

bool Settings::symbolsShownOn(int ropes) {
    const Symbols choice = getSymbols();
    // Under BigBoards 10 ropes give false and 11 give true; On ignores the count.
    return choice == Symbols::On || (choice == Symbols::BigBoards && ropes >= kBigBoardRopes);
}
