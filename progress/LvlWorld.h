#pragma once
/// One world (level pack): its catalogue entry, the player's progress in it and the rows of the
/// level being prepared.
///
/// Stored per world, without the settings prefix: "lvl_wld_<slug>" = "<completed>,<current>" and
/// "lvl_wld_progress_<slug>" = the records of the completed levels in ascending level order
/// joined by ";", a record being "<level>,<steps>,<stars>,<extra>".
#include <map>
#include <string>
#include <vector>

class XmlNode;

class LvlWorld {
public:
    LvlWorld() = default;

    /// Reads `levels.total` and `slug` of the catalogue entry and the stored summary.
    void setup(XmlNode* entry);
    /// Fills `progress` from the store unless it already holds records.
    void loadProgress();
    /// Records a solved level (0-based) with its record in steps, the stars of this solution and
    /// the extra value (0), then stores both keys.
    void onLevelCompleted(int level, int steps, int stars, int extra);
    /// Whether the level (0-based) is locked: only in a world whose `levels.mode` is "locked", a
    /// level after the first unsolved one (index above `completed`) that has no record of its own
    /// (a level solved once stays open). Loads the records first.
    bool isLocked(int level);
    /// Reads "worlds/<slug>.wld" and replaces `levelRows` with the rows of the given 0-based
    /// level. Rows stay as they were when the file has no such line; a malformed level (header
    /// shorter than two values, a rope with fewer than two keys or an end off the board) is
    /// logged once and leaves the rows empty.
    void processLevelData(int level);
    /// Turns one level line into rows (trimmed, ";" between rows, "," between whole integers).
    static std::vector<std::vector<int>> parseLevelLine(std::string line);
    /// Whether the header of `rows` lists tunnels: at least 6 values and exactly 5 + count.
    static bool hasTunnels(const std::vector<std::vector<int>>& rows);
    /// Whether `rows` can be set up as a board: a header of at least two values giving a
    /// positive board size, and every rope row with at least two keys whose ends are squares.
    static bool isPlayable(const std::vector<std::vector<int>>& rows);

    int getTotal() const { return total; }
    int getCurrent() const { return current; }
    int getCompleted() const { return completed; }
    const std::string& getSlug() const { return slug; }
    XmlNode* getNode() const { return node; }
    const std::vector<std::vector<int>>& getLevelRows() const { return levelRows; }
    const std::map<int, std::string>& getProgress() const { return progress; }

    /// Number of levels.
    int total = 0;
    /// 0-based current level: the one after the last completed, or the last level.
    int current = 0;
    /// Number of levels with a record.
    int completed = 0;
    std::string slug;
    /// The catalogue entry (owned by the configuration registry).
    XmlNode* node = nullptr;
    /// Rows of the level being prepared: row 0 the header, rows 1..N the ropes.
    std::vector<std::vector<int>> levelRows;
    /// One record text per completed level, by level index.
    std::map<int, std::string> progress;

private:
    void storeProgress() const;
};
