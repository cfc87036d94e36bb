#pragma once
// The writes the crash test's writer makes, and what the store must hold after any prefix of
// them. Write i (from 1) is, by i % 5: the setting "volume" = i, the setting "name" = a text of
// i's own letters (long enough to span pages), the setting "ratio" = i as a float, a solved
// level of world "w" ((i / 5) % 300, i steps) stored through the world's progress keys, or the
// board kept for level 2 of world "w", i steps into it, as the board writes it at a lift.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "board/model/Board.h"
#include "config/Settings.h"
#include "config/Util.h"
#include "config/XmlNode.h"
#include "progress/LvlWorld.h"

namespace savemodel {

constexpr int kLevels = 300;

inline std::string nameText(int i) {
    return "v" + std::to_string(i) + ":" + std::string(static_cast<size_t>(i * 37 % 6000), static_cast<char>('a' + i % 26));
}
inline int levelOf(int i) { return i / 5 % kLevels; }
/// Whether write i stores several keys (a solved level: the world's records and its summary).
inline bool writesTogether(int i) { return i % 5 == 3; }
/// The level whose board in play the writes keep.
constexpr int kBoardLevel = 2;
/// The text of that board after i steps: its one rope drawn a cell or two (a level of world "w").
inline std::string boardText(int i) {
    board::Board b;
    b.setup(2, 2, {}, {{0, 1, 3, 2}});
    b.touchBegan(board::Loc{0, 0}, board::Finger{});
    b.touchMoved(i % 2 ? board::Loc{1, 0} : board::Loc{0, 0}, board::Finger{});
    b.touchEnded();
    b.setSteps(i);
    return b.save();
}

/// The package folder of a data folder: it holds the level file of world "w".
inline std::string packageOf(const std::string& dataDir) { return dataDir + "/package"; }

/// Writes world "w"'s level file of kLevels levels into `packageDir` (a world lists no more
/// levels than its file holds).
inline void writeLevelFile(const std::string& packageDir) {
    std::filesystem::create_directories(packageDir + "/worlds");
    std::ofstream out(packageDir + "/worlds/w.wld");
    for (int i = 0; i < kLevels; ++i) out << "2,2,0,0,0;0,1,3,2\n";
}

/// The catalogue entry of world "w" with kLevels levels (the nodes live as long as the entry).
struct WorldEntry {
    WorldEntry() {
        slug.name = "slug";
        slug.value = "w";
        total.name = "total";
        total.value = std::to_string(kLevels);
        levels.name = "levels";
        levels.addChild("total", &total);
        entry.addChild("slug", &slug);
        entry.addChild("levels", &levels);
    }
    XmlNode entry, slug, levels, total;
};

/// Makes write i through the game's own code.
inline void write(int i, LvlWorld& world) {
    switch (i % 5) {
        case 0: Settings::setVal("volume", i); break;
        case 1: Settings::setVal("name", nameText(i)); break;
        case 2: Settings::setVal("ratio", static_cast<float>(i)); break;
        case 3: world.onLevelCompleted(levelOf(i), i, i % 4, 0); break;
        default: world.storeBoard(kBoardLevel, boardText(i)); break;
    }
}

/// The store's content after writes 1..n, as text per store key (absent keys absent).
class State {
public:
    void apply(int i) {
        switch (i % 5) {
            case 0: values_["__sett__volume"] = std::to_string(i); break;
            case 1: values_["__sett__name"] = nameText(i); break;
            case 2: values_["__sett__ratio"] = std::to_string(i); break;
            case 4: values_["lvl_wld_board_w_2"] = boardText(i); break;
            default: {
                records_[levelOf(i)] = std::to_string(levelOf(i)) + "," + std::to_string(i) + "," +
                                       std::to_string(i % 4) + ",0";
                std::string joined;
                for (const auto& r : records_) joined += (joined.empty() ? "" : ";") + r.second;
                values_["lvl_wld_progress_w"] = joined;
                const int current = levelOf(i) + 1 < kLevels ? levelOf(i) + 1 : levelOf(i);
                values_["lvl_wld_w"] = std::to_string(records_.size()) + "," + std::to_string(current);
            }
        }
    }
    const std::map<std::string, std::string>& values() const { return values_; }
    static const char* const keys[6];

private:
    std::map<std::string, std::string> values_;
    std::map<int, std::string> records_;
};

inline const char* const State::keys[6] = {"__sett__volume", "__sett__name", "__sett__ratio", "lvl_wld_progress_w",
                                           "lvl_wld_w", "lvl_wld_board_w_2"};

}  // namespace savemodel
