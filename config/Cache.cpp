/*
 * Keeps text values in one map shared by the whole process; the instance is built on first use,
 * and looking up a missing key inserts nothing.
 */
#include "config/Cache.h"

Cache* Cache::getInstance() {
    static Cache* instance = new Cache();
    return instance;
}

void Cache::add(const std::string& key, const std::string& value) { entries[key] = value; }

std::string Cache::get(const std::string& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? std::string() : it->second;
}

bool Cache::contains(const std::string& key) const { return entries.count(key) != 0; }

void Cache::remove(const std::string& key) { entries.erase(key); }
