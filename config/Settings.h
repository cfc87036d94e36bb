#pragma once
/// Typed persistent settings in the engine's key/value store; every key is stored with the
/// prefix "__sett__". Absent keys read as 0, 0.0, false or the empty text. Every set is durable
/// when it returns.
#include <string>

class Settings {
public:
    /// The prefix put in front of every settings key in the store.
    static const char* const prefix;
    /// The player's "Symbols on dots" choice (a boolean, off until set): every endpoint dot
    /// shows its colour's symbol as well.
    static const char* const kSymbolsOnDots;

    static void setVal(const std::string& key, int value);
    static void setVal(const std::string& key, float value);
    static void setVal(const std::string& key, bool value);
    static void setVal(const std::string& key, const std::string& value);
    /// Keeps a string literal from choosing the boolean overload.
    static void setVal(const std::string& key, const char* value) { setVal(key, std::string(value ? value : "")); }
    static int getIntVal(const std::string& key);
    static float getFloatVal(const std::string& key);
    static bool getBoolVal(const std::string& key);
    static std::string getVal(const std::string& key);
};
