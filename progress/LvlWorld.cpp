#include "progress/LvlWorld.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "progress/LevelLine.h"

namespace {

// The most levels a world may list: the level grid makes a cell per level, and this is some
// forty times the largest shipped pack, yet few enough cells to build at once.
constexpr int kMaxLevels = 10000;

// A slug names the world's level file: letters, digits, "_" and "-" only, so that it can never
// lead out of the package's worlds folder.
bool validSlug(const std::string& slug) {
    for (char c : slug)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::string levelFile(const std::string& slug) {
    if (slug.empty()) return std::string();
    if (!validSlug(slug)) {
        const std::string line = "LVLWORLD world slug '" + slug + "' refused: only letters, digits, _ and - name a level file";
        engine::log("%s", line.c_str());
        return std::string();
    }
    return engine::Files::getInstance()->getStringFromFile("worlds/" + slug + ".wld");
}

std::string summaryKey(const std::string& slug) { return "lvl_wld_" + slug; }
std::string progressKey(const std::string& slug) { return "lvl_wld_progress_" + slug; }
std::string boardKey(const std::string& slug, int level) {
    return "lvl_wld_board_" + slug + "_" + std::to_string(level);
}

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
    slug = xml->getVal(entry, "slug", "");
    // A world has no more levels than its file holds (nor than the grid can show), whatever
    // the catalogue says.
    const int listed = Util::parseQuickInt(xml->getVal(entry, "levels.total", ""), 0, 0);
    const size_t held = std::min<size_t>(LevelLine::countLines(levelFile(slug)), kMaxLevels);
    total = std::clamp(listed, 0, static_cast<int>(held));
    std::vector<int> summary = Util::parseInt(engine::Store::getInstance()->getStringForKey(summaryKey(slug)));
    // Stored numbers are outside input: held to what the catalogue holds.
    completed = std::clamp(summary.size() > 0 ? summary[0] : 0, 0, total);
    current = std::clamp(summary.size() > 1 ? summary[1] : 0, 0, std::max(total - 1, 0));
}

void LvlWorld::loadProgress() {
    if (!progress.empty()) return;
    progress = storedProgress();
}

std::map<int, std::string> LvlWorld::storedProgress() const {
    std::map<int, std::string> records;
    const std::string text = engine::Store::getInstance()->getStringForKey(progressKey(slug));
    for (const std::string& record : Util::explode(text, ';')) records[Util::parseQuickInt(record, 0, 0)] = record;
    return records;
}

std::string LvlWorld::loadBoard(int level) const {
    return engine::Store::getInstance()->getStringForKey(boardKey(slug, level));
}

void LvlWorld::storeBoard(int level, const std::string& text) const {
    engine::Store::getInstance()->setStringForKey(boardKey(slug, level), text);
}

void LvlWorld::dropBoard(int level) const {
    engine::Store* store = engine::Store::getInstance();
    // The store keeps no absent values: an empty text is no board.
    if (!store->getStringForKey(boardKey(slug, level)).empty()) store->setStringForKey(boardKey(slug, level), "");
}

void LvlWorld::dropBoards() const {
    for (int level = 0; level < total; ++level) dropBoard(level);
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
    const std::string record = toString<int>(level) + "," + toString<int>(steps) + "," + toString<int>(stars) + "," +
                               toString<int>(extra);
    current = static_cast<int64_t>(level) + 1 < total ? level + 1 : level;
    // The stored records are read inside the commit that writes them, and only this level's
    // record changes: another game on the same folder (or a run whose records no screen loaded)
    // may have stored levels this one never saw. The records and the summary counting them are
    // one commit, so a crash never leaves the summary disagreeing with the records.
    engine::Store* store = engine::Store::getInstance();
    std::map<int, std::string> known = progress;
    const bool kept = store->commitTogether([this, store, level, record] {
        std::map<int, std::string> merged = storedProgress();
        merged[level] = record;
        setProgress(std::move(merged));
        storeProgress();
        store->setStringForKey(summaryKey(slug), toString<int>(completed) + "," + toString<int>(current));
    });
    if (!kept) {
        // A store that keeps nothing this session: this game's own records still count.
        for (auto& kv : progress) known.insert(kv);
        known[level] = record;
        setProgress(std::move(known));
    }
}

void LvlWorld::setProgress(std::map<int, std::string> records) {
    progress = std::move(records);
    // (Records of levels the catalogue does not hold do not count past its total.)
    completed = static_cast<int>(std::min<size_t>(progress.size(), static_cast<size_t>(std::max(total, 0))));
}

std::vector<LevelGroup> LvlWorld::getGroups() const {
    return node ? parseGroups(XmlSetting::getInstance()->getVal(node, "levels.meta", "")) : std::vector<LevelGroup>();
}

namespace {

// The 32-bit integer `v` truncates to; false outside that range (or for NaN).
bool truncated(float v, int& out) {
    if (!(v >= -2147483648.f && v < 2147483648.f)) return false;
    out = static_cast<int>(std::trunc(v));
    return true;
}

}  // namespace

std::vector<LevelGroup> LvlWorld::parseGroups(const std::string& meta) {
    std::vector<LevelGroup> groups;
    for (const Vec3& t : Util::parseVec3(meta)) {
        LevelGroup g;
        if (truncated(t.x, g.first) && static_cast<float>(g.first) == t.x && truncated(t.y, g.width) &&
            truncated(t.z, g.height))
            groups.push_back(g);
    }
    return groups;
}

void LvlWorld::processLevelData(int level) {
    const std::vector<std::string> lines = LevelLine::splitFile(levelFile(slug));
    // Taken as unsigned, a negative index is never smaller than the line count.
    if (static_cast<size_t>(static_cast<unsigned>(level)) >= lines.size()) return;
    LevelLine line = LevelLine::parse(lines[static_cast<size_t>(level)]);
    levelRows.clear();
    if (line.rows.empty()) return;  // a blank (CR-only) line: no board, nothing to report
    if (const char* why = line.malformation()) {
        const std::string message = "LVLWORLD level " + toString<int>(level) + " of world " + slug + " rejected: " + why;
        engine::log("%s", message.c_str());
        return;
    }
    levelRows = std::move(line.rows);
}
