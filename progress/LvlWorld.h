#pragma once
/// One world (level pack): its catalogue entry, the player's progress in it and the rows of the
/// level being prepared.
///
/// Stored per world, without the settings prefix: "lvl_wld_<slug>" = "<completed>,<current>" and
/// "lvl_wld_progress_<slug>" = the records of the completed levels in ascending level order
/// joined by ";", a record being "<level>,<steps>,<stars>,<extra>". A level left half-solved keeps
/// its board in "lvl_wld_board_<slug>_<level>" (the board's own text) until it is solved or
/// started again.
#include <map>
#include <string>
#include <vector>

class XmlNode;

/// A group of a world's levels, one triple "first,width,height" of "levels.meta" in the world's
/// catalogue entry (triples joined by ";", in ascending order of their first level, the first
/// one at 0): the 0-based index of the group's first level and the two figures of its title,
/// shown as width "x" height (for example 5x5).
struct LevelGroup {
    int first = 0;
    int width = 0;
    int height = 0;
    /// The title: width "x" height.
    std::string title() const { return std::to_string(width) + "x" + std::to_string(height); }
    bool operator==(const LevelGroup& o) const { return first == o.first && width == o.width && height == o.height; }
};

class LvlWorld {
public:
    LvlWorld() = default;

    /// Reads `levels.total` and `slug` of the catalogue entry and the stored summary.
    void setup(XmlNode* entry);
    /// Fills `progress` from the store unless it already holds records.
    void loadProgress();
    /// Records a solved level (0-based) with its record in steps, the stars of this solution and
    /// the extra value (0), then stores both keys: the records stored now (another game may have
    /// added some) with this level's record put in, and their count.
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
    /// The board kept for a level (0-based), as the board wrote it; empty when none.
    std::string loadBoard(int level) const;
    /// Keeps the board of a level: one commit of its own, kept if the process dies next.
    void storeBoard(int level, const std::string& text) const;
    /// Forgets the board kept for a level, so that it starts clean.
    void dropBoard(int level) const;
    /// Forgets the boards kept for every level of the world.
    void dropBoards() const;
    /// The level groups of the catalogue entry's "levels.meta" (none without an entry).
    std::vector<LevelGroup> getGroups() const;
    /// The groups of a "levels.meta" text, in its order. Triples are read as numbers; the first
    /// level must be a whole number and the title figures are truncated; a triple that is not
    /// three numbers, or names one outside the 32-bit range, is skipped.
    static std::vector<LevelGroup> parseGroups(const std::string& meta);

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
    /// The records as the store holds them now.
    std::map<int, std::string> storedProgress() const;
    /// Takes `records` as the world's records, `completed` counting them.
    void setProgress(std::map<int, std::string> records);
};
