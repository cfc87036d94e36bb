#include "progress/LvlWorld.h"

#include <cstdint>
#include <cstring>

#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/Store.h"

namespace {

// The largest board side a level may ask for: far beyond any board a phone can show, small
// enough that the board's squares can always be allocated and keys never overflow.
constexpr int kMaxBoardSide = 100;

std::string summaryKey(const std::string& slug) { return "lvl_wld_" + slug; }
std::string progressKey(const std::string& slug) { return "lvl_wld_progress_" + slug; }

}  // namespace

void LvlWorld::setup(XmlNode* entry) {
    node = entry;
    total = 0;
    slug.clear();
    completed = 0;
    current = 0;
    progress.clear();
    // A null entry would make the relative lookups below start at the registered roots.
    if (!entry) return;
    XmlSetting* xml = XmlSetting::getInstance();
    total = Util::parseQuickInt(xml->getVal(entry, "levels.total", ""), 0, 0);
    slug = xml->getVal(entry, "slug", "");
    std::vector<int> summary = Util::parseInt(engine::Store::getInstance()->getStringForKey(summaryKey(slug)));
    completed = summary.size() > 0 ? summary[0] : 0;
    current = summary.size() > 1 ? summary[1] : 0;
}

void LvlWorld::loadProgress() {
    if (!progress.empty()) return;
    const std::string text = engine::Store::getInstance()->getStringForKey(progressKey(slug));
    for (const std::string& record : Util::explode(text, ';')) progress[Util::parseQuickInt(record, 0, 0)] = record;
}

bool LvlWorld::isLocked(int level) {
    if (level <= completed || !node || XmlSetting::getInstance()->getVal(node, "levels.mode", "") != "locked")
        return false;
    loadProgress();
    return progress.count(level) == 0;
}

void LvlWorld::storeProgress() const {
    std::string joined;
    for (const auto& kv : progress) {
        if (!joined.empty()) joined += ";";
        joined += kv.second;
    }
    engine::Store::getInstance()->setStringForKey(progressKey(slug), joined);
}

void LvlWorld::onLevelCompleted(int level, int steps, int stars, int extra) {
    // Records stored by an earlier run must not be lost when the screen that shows them was
    // never opened in this process.
    loadProgress();
    progress[level] = toString<int>(level) + "," + toString<int>(steps) + "," + toString<int>(stars) + "," +
                      toString<int>(extra);
    storeProgress();
    current = static_cast<int64_t>(level) + 1 < total ? level + 1 : level;
    completed = static_cast<int>(progress.size());
    engine::Store::getInstance()->setStringForKey(summaryKey(slug),
                                                  toString<int>(completed) + "," + toString<int>(current));
}

std::vector<std::vector<int>> LvlWorld::parseLevelLine(std::string line) {
    Util::strTrim(line);
    std::vector<std::vector<int>> rows;
    for (const std::string& segment : Util::explode(line, ';')) rows.push_back(Util::parseInt(segment));
    return rows;
}

bool LvlWorld::hasTunnels(const std::vector<std::vector<int>>& rows) {
    if (rows.empty()) return false;
    const std::vector<int>& header = rows[0];
    return header.size() >= 6 && static_cast<int64_t>(header.size()) == 5 + static_cast<int64_t>(header[4]);
}

namespace {

// Why `rows` cannot be set up as a board, or null when it can.
const char* malformation(const std::vector<std::vector<int>>& rows) {
    if (rows.empty() || rows[0].size() < 2) return "header has fewer than two values";
    const int columns = rows[0][0];
    const int height = rows[0][1] == 0 ? columns : rows[0][1];
    if (columns <= 0 || height <= 0 || columns > kMaxBoardSide || height > kMaxBoardSide)
        return "board size out of range";
    const int squares = columns * height;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<int>& rope = rows[i];
        if (rope.size() < 2) return "rope row with fewer than two keys";
        if (rope.front() < 0 || rope.front() >= squares || rope.back() < 0 || rope.back() >= squares)
            return "rope end off the board";
    }
    return nullptr;
}

}  // namespace

bool LvlWorld::isPlayable(const std::vector<std::vector<int>>& rows) { return malformation(rows) == nullptr; }

void LvlWorld::processLevelData(int level) {
    std::string text = engine::Files::getInstance()->getStringFromFile("worlds/" + slug + ".wld");
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    std::vector<std::string> lines = Util::explode(text, '\n');
    // Taken as unsigned, a negative index is never smaller than the line count.
    if (static_cast<size_t>(static_cast<unsigned>(level)) >= lines.size()) return;
    levelRows = parseLevelLine(lines[static_cast<size_t>(level)]);
    if (levelRows.empty()) return;  // a blank (CR-only) line: no board, nothing to report
    if (const char* why = malformation(levelRows)) {
        const std::string line = "LVLWORLD level " + toString<int>(level) + " of world " + slug + " rejected: " + why;
        engine::log("%s", line.c_str());
        levelRows.clear();
    }
}
