// The shipped catalogue agrees with the shipped level files.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <fstream>
#include <map>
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

TEST(CatalogueTest, EveryWorldMatchesItsLevelFile) {
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.LoadFile(STRANDIX_SOURCE_DIR "/assets/worlds.xml"), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* root = doc.RootElement();
  ASSERT_NE(root, nullptr);
  int worlds = 0, levelsInAll = 0, locked = 0, withTunnels = 0;
  std::map<std::string, int> slugs;
  std::map<int, int> squaresOfSide;  // levels on square boards, by side
  std::map<std::string, std::string> levelAt;  // board size and ropes -> where they first appear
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
    for (size_t g = 0; g < groups.size(); ++g) {
      const int first = groups[g].first;
      const int end = g + 1 < groups.size() ? groups[g + 1].first : total;
      if (g == 0) {
        EXPECT_EQ(first, 0);
      }
      EXPECT_EQ(first % page, 0) << "group " << first << " does not start a page";
      EXPECT_LT(first, end);
      // Puzzles worth playing: from the second group on, at least half the levels need a real
      // decision (a branch point of the direct search), and difficulty never falls in a group.
      int deciding = 0;
      uint64_t effortBefore = 0;
      for (int i = first; i < end && i < total; ++i) {
        levels::Level level;
        ASSERT_EQ(checkShape(parseLine(lines[size_t(i)]), level), "") << "level " << i;
        const uint64_t effort = effortOf(level);
        EXPECT_GE(effort, effortBefore) << "level " << i << " is easier than the one before it";
        effortBefore = effort;
        deciding += effort > 0;
        bool twoCells = false;
        for (const auto& rope : level.ropes) twoCells = twoCells || rope.size() == 2;
        twoCellLevels += twoCells;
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
        // No puzzle is shipped twice, in this pack or another (tunnels aside, the same ropes
        // on the same board are the same puzzle).
        const std::string& line = lines[size_t(i)];
        const std::string ropes = std::to_string(parsed.columns()) + "x" + std::to_string(parsed.height()) +
                                  line.substr(std::min(line.size(), line.find(';')));
        const std::string here = slug + " level " + std::to_string(i + 1);
        const auto [first, added] = levelAt.emplace(ropes, here);
        EXPECT_TRUE(added) << here << " repeats " << first->second;
        if (parsed.columns() == parsed.height()) ++squaresOfSide[parsed.columns()];
      }
    }
    // Ropes of two cells (endpoints side by side) are no puzzle: at most one level in ten.
    EXPECT_LE(10 * twoCellLevels, total);
  }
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

}  // namespace
