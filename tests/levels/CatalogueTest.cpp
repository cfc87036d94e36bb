// The shipped catalogue agrees with the shipped level files.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "levels/Check.h"
#include "levels/Generator.h"
#include "levels/LevelFormat.h"
#include "progress/LvlWorld.h"

using namespace levels;

namespace {

std::string childText(const tinyxml2::XMLElement* e, const char* path) {
  for (const std::string& part : explode(path, '.')) {
    if (!e) return "";
    e = e->FirstChildElement(part.c_str());
  }
  return e && e->GetText() ? e->GetText() : "";
}

std::vector<int32_t> ints(const std::string& text) {
  std::vector<int32_t> out;
  for (const std::string& piece : explode(text, ',')) {
    int32_t v = 0;
    if (strToInt(piece, v)) out.push_back(v);
  }
  return out;
}

template <typename T>
T median(std::vector<T> values) {
  if (values.empty()) return T{};
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

TEST(CatalogueTest, EveryWorldMatchesItsLevelFile) {
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.LoadFile(STRANDIX_SOURCE_DIR "/assets/worlds.xml"), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* root = doc.RootElement();
  ASSERT_NE(root, nullptr);
  int worlds = 0, levelsInAll = 0, locked = 0, withTunnels = 0;
  std::map<std::string, int> slugs;
  std::map<int, int> squaresOfSide;  // levels on square boards, by side
  std::map<std::string, std::string> levelAt;  // a level's likeness -> where it first appears
  std::vector<std::pair<std::string, uint64_t>> packMedians;  // median grade per pack, in list order
  std::map<int, std::vector<int>> bigBlocks, bigLongest;      // 13x13 to 15x15, by cells
  for (const tinyxml2::XMLElement* w = root->FirstChildElement(); w; w = w->NextSiblingElement(), ++worlds) {
    EXPECT_STREQ(w->Name(), "world");
    const std::string slug = childText(w, "slug");
    SCOPED_TRACE(slug);
    ASSERT_FALSE(slug.empty());
    EXPECT_EQ(++slugs[slug], 1) << "slug listed twice";
    EXPECT_FALSE(childText(w, "name").empty());
    EXPECT_FALSE(childText(w, "desc").empty());
    EXPECT_EQ(childText(w, "labels.lbl_title.text"), childText(w, "name"));
    EXPECT_EQ(childText(w, "labels.lbl_desc.text"), childText(w, "desc"));
    const std::string mode = childText(w, "levels.mode");
    EXPECT_TRUE(mode == "locked" || mode == "open") << mode;
    locked += mode == "locked";

    std::ifstream in(std::string(STRANDIX_SOURCE_DIR "/assets/worlds/") + slug + ".wld", std::ios::binary);
    ASSERT_TRUE(in) << "no level file";
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<std::string> lines = splitLevelFile(text.str());

    // The total is read as the whole text: no stray blanks around the digits.
    int32_t total = -1;
    ASSERT_TRUE(strToInt(childText(w, "levels.total"), total));
    EXPECT_EQ(size_t(total), lines.size());
    EXPECT_EQ(childText(w, "labels.lbl_progress.text"), "0/" + std::to_string(total));
    levelsInAll += total;

    const std::vector<int32_t> grid = ints(childText(w, "levels.rowxcol"));
    ASSERT_EQ(grid.size(), 2u);
    ASSERT_GT(grid[0], 0);
    ASSERT_GT(grid[1], 0);
    const int page = grid[0] * grid[1];

    // Groups start on page boundaries (so numbering restarts with them), in ascending
    // order from 0, and every level of a group has the group's board size.
    const std::string meta = childText(w, "levels.meta");
    const std::vector<LevelGroup> groups = LvlWorld::parseGroups(meta);
    ASSERT_FALSE(groups.empty());
    ASSERT_EQ(groups.size(), explode(meta, ';').size()) << "every triple is a group: " << meta;
    int twoCellLevels = 0;
    std::vector<uint64_t> scores;  // the grade of every level, in order
    for (size_t g = 0; g < groups.size(); ++g) {
      const int first = groups[g].first;
      const int end = g + 1 < groups.size() ? groups[g + 1].first : total;
      if (g == 0) {
        EXPECT_EQ(first, 0);
      }
      EXPECT_EQ(first % page, 0) << "group " << first << " does not start a page";
      EXPECT_LT(first, end);
      // Puzzles worth playing: from the second group on, at least half the levels need a real
      // decision (a branch point of the direct search).
      int deciding = 0;
      for (int i = first; i < end && i < total; ++i) {
        levels::Level level;
        ASSERT_EQ(checkShape(parseLine(lines[size_t(i)]), level), "") << "level " << i;
        deciding += effortOf(level) > 0;
        bool twoCells = false;
        for (const auto& rope : level.ropes) twoCells = twoCells || rope.size() == 2;
        twoCellLevels += twoCells;
        const Grade g = grade(puzzleOf(level));
        EXPECT_TRUE(g.solved) << "level " << i;
        scores.push_back(g.score());
        const Shape shape = shapeOf(level);
        if (level.columns >= 13 && level.rows >= 13) {
          const int cells = level.columns * level.rows;
          EXPECT_LE(100 * shape.longest, 15 * cells) << "level " << i << ": a rope over 15 % of the board";
          bigBlocks[cells].push_back(shape.blocks);
          bigLongest[cells].push_back(shape.longest);
        }
      }
      if (g > 0) {
        EXPECT_GE(2 * deciding, end - first) << "group from level " << first;
      }
      for (int i = first; i < end && i < total; ++i) {
        const ParsedLine parsed = parseLine(lines[size_t(i)]);
        ASSERT_FALSE(parsed.rows.empty());
        ASSERT_GE(parsed.rows[0].size(), 2u);
        EXPECT_EQ(parsed.columns(), groups[g].width) << "level " << i;
        EXPECT_EQ(parsed.height(), groups[g].height) << "level " << i;
        withTunnels += !parsed.tunnels().empty();
        // No puzzle is shipped twice, in this pack or another (tunnels aside), nor one
        // that is another
        // turned, mirrored or with its colours renumbered.
        levels::Level level;
        checkShape(parsed, level);
        const std::string here = slug + " level " + std::to_string(i + 1);
        const auto [first, added] = levelAt.emplace(likenessKey(level), here);
        EXPECT_TRUE(added) << here << " repeats " << first->second;
        if (parsed.columns() == parsed.height()) ++squaresOfSide[parsed.columns()];
      }
    }
    // Ropes of two cells (endpoints side by side) are no puzzle: at most one level in ten.
    EXPECT_LE(10 * twoCellLevels, total);

    // Difficulty rises along the pack in a sawtooth: each page ends with its hardest level
    // and no page is easier than the one before (so a change of board size is no reset).
    uint64_t pageMedianBefore = 0;
    for (size_t first = 0; first < scores.size(); first += size_t(page)) {
      const size_t end = std::min(scores.size(), first + size_t(page));
      std::vector<uint64_t> onPage(scores.begin() + long(first), scores.begin() + long(end));
      EXPECT_EQ(*std::max_element(onPage.begin(), onPage.end()), onPage.back())
          << "the last level of the page from level " << first + 1 << " is not its hardest";
      const uint64_t pageMedian = median(onPage);
      EXPECT_GE(pageMedian, pageMedianBefore) << "the page from level " << first + 1 << " is easier than the one before";
      pageMedianBefore = pageMedian;
    }
    packMedians.push_back({slug, median(scores)});
  }
  // Every pack is harder than the one before it in the pack list.
  for (size_t i = 1; i < packMedians.size(); ++i) {
    EXPECT_GT(packMedians[i].second, packMedians[i - 1].second)
        << packMedians[i].first << " is no harder than " << packMedians[i - 1].first;
  }
  // Big boards ask for thought, not length: few square blocks held by one rope, and ropes of
  // like length (the median longest rope on 15x15 at most 25 cells).
  for (const auto& [cells, blocks] : bigBlocks) {
    SCOPED_TRACE(cells);
    EXPECT_LE(median(blocks), 2);
  }
  EXPECT_LE(median(bigLongest[225]), 25);
  // Worlds are listed in the byte order of their keys; up to ten keep the file's order.
  EXPECT_LE(worlds, 10);
  EXPECT_GE(worlds, 4);
  EXPECT_GE(levelsInAll, 400);
  EXPECT_GE(locked, 3);
  EXPECT_GT(withTunnels, 0);
  // The big boards a player of the genre expects, each with at most sixteen ropes (one
  // colour each; the shape check above holds every level to that).
  for (int side = 13; side <= 15; ++side) {
    EXPECT_GE(squaresOfSide[side], 120) << side << "x" << side;
  }
}

// The first page of the first pack teaches: small boards with two to four ropes, the very
// first with at most three and nothing but forced moves, and at least one level each that
// needs regions and a one-step trial, and one with a rope lying alongside itself.
TEST(CatalogueTest, TheFirstPageTeaches) {
  std::ifstream in(STRANDIX_SOURCE_DIR "/assets/worlds/meadow.wld", std::ios::binary);
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  const std::vector<std::string> lines = splitLevelFile(text.str());
  ASSERT_GE(lines.size(), 20u);
  std::set<Technique> taught;
  bool alongside = false;
  for (size_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i + 1);
    levels::Level level;
    ASSERT_EQ(checkShape(parseLine(lines[i]), level), "");
    EXPECT_LE(level.columns, 5);
    EXPECT_LE(level.rows, 5);
    EXPECT_GE(level.ropes.size(), 2u);
    EXPECT_LE(level.ropes.size(), i == 0 ? 3u : 4u);
    const Grade g = grade(puzzleOf(level));
    if (i == 0) {
      EXPECT_EQ(g.hardest, Technique::Forced);
    }
    taught.insert(g.hardest);
    alongside = alongside || shapeOf(level).blocks > 0;
  }
  EXPECT_TRUE(taught.count(Technique::Regions));
  EXPECT_TRUE(taught.count(Technique::Trial));
  EXPECT_TRUE(alongside);
}

}  // namespace
