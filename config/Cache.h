#pragma once
/// The run-time text cache: memoised configuration lookups (under their dotted path) and small
/// values handed from one screen to the next ("current_world", "current_group", ...). One
/// instance per process, never cleared while the game runs.
#include <map>
#include <string>

class Cache {
public:
    /// The single instance (created empty, named "default", on first call).
    static Cache* getInstance();
    /// Inserts `key`, or replaces its value.
    void add(const std::string& key, const std::string& value);
    /// The value under `key`, or the empty text.
    std::string get(const std::string& key) const;
    bool contains(const std::string& key) const;
    /// Removes `key` when present.
    void remove(const std::string& key);
    /// Drops every entry (tests only).
    void clear() { entries.clear(); }

    std::map<std::string, std::string> entries;
    std::string name = "default";

private:
    Cache() = default;
};
