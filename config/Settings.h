#pragma once
/// Typed persistent settings in the engine's key/value store; every key is stored with the
/// prefix "__sett__". Absent keys read as 0, 0.0, false or the empty text. Every set is durable
/// when it returns.
#include <string>

class Settings {
public:
    /// The prefix put in front of every settings key in the store.
    static const char* const prefix;
    /// The player's "Symbols on dots" choice: every endpoint dot shows its colour's symbol as
    /// well. Stored as 0 (off) or 1 (on), or 2 for the default: on boards of kBigBoardRopes ropes
    /// or more only, where sixteen colours meet at a few millimetres and blur.
    static const char* const kSymbolsOnDots;
    enum class Symbols { Off = 0, On = 1, BigBoards = 2 };
    /// From 11 ropes: the shipped boards of 10 x 10 cells and more, where pairs such as scarlet and
    /// salmon (18 apart) run side by side in cells under 5 mm on small phones.
    static constexpr int kBigBoardRopes = 11;
    /// The choice; BigBoards until the player makes one (or for a value it does not know).
    static Symbols getSymbols();
    static void setSymbols(Symbols choice);
    /// Whether a board of `ropes` ropes shows the symbols, by the choice.
    static bool symbolsShownOn(int ropes);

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
