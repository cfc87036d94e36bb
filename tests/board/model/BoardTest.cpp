// The board's rules on the model alone: drags, cuts, crossings, tunnels, hints, undo and the
// board kept as text, played as drags of cells and read back as pictures of the board.
#include "board/model/Board.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using board::Board;
using board::Finger;
using board::Loc;

namespace {

struct Level {
    int columns;
    int rows;
    std::vector<int> tunnels;
    std::vector<std::vector<int>> ropes;
};

// 5 x 5: rope a along the middle row (keys 10..14), rope b up the middle column (2, 7, 12, 17,
// 22); both solutions use key 12, so each can run over the other there.
const Level kCross{5, 5, {}, {{10, 11, 12, 13, 14}, {2, 7, 12, 17, 22}}};
// 5 x 5: rope a up column 1 between (0,0) and (0,4); rope b from (0,2) right across it at (1,2),
// up, and back across it at (1,3) to (0,3).
const Level kTwice{5, 5, {}, {{0, 1, 6, 11, 16, 21, 20}, {10, 11, 12, 17, 16, 15}}};
// 3 x 3 with a tunnel in the middle (key 4) that rope b's solution runs through.
const Level kTunnel{3, 3, {4}, {{0, 3, 6, 7, 8}, {1, 4, 5, 2}}};
// 6 x 6: rope a from (0,0) along the bottom and up the right edge; rope b in the top-left corner.
const Level kOpen{6, 6, {}, {{0, 1, 2, 3, 4, 5, 11, 17, 23, 29, 35}, {30, 31}}};
// 3 x 3, solved by two rows and a column: a sound level.
const Level kSmall{3, 3, {}, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}};

Board make(const Level& level) {
    Board b;
    b.setup(level.columns, level.rows, level.tunnels, level.ropes);
    return b;
}

Finger centre(const Board& b, const Loc& l) {
    return Finger{(l.x + 0.5f) * b.cellSize(), (l.y + 0.5f) * b.cellSize()};
}

// Plays drags separated by ";". A drag is square keys separated by spaces: a touch on the first,
// a move onto every one (the first included, as a finger does), a lift on the last; a trailing
// "+" keeps the finger down. "hint" asks for a hint, "undo" takes back a drag.
void play(Board& b, const std::string& script) {
    std::stringstream drags(script);
    std::string drag;
    while (std::getline(drags, drag, ';')) {
        std::stringstream tokens(drag);
        std::vector<int> keys;
        bool lift = true;
        std::string t;
        while (tokens >> t) {
            if (t == "hint") b.makeHelp();
            else if (t == "undo") b.undo();
            else if (t == "+") lift = false;
            else keys.push_back(std::stoi(t));
        }
        if (keys.empty()) continue;
        const Loc first = b.locOf(keys.front());
        b.touchBegan(first, centre(b, first));
        for (int key : keys) b.touchMoved(b.locOf(key), centre(b, b.locOf(key)));
        if (lift) b.touchEnded();
    }
}

// The board, top row first, rows joined by "/": an endpoint is its rope's capital letter, a cell
// the small letter of the rope that owns it (of the colour it shows during a drag when `shown`),
// a free cell ".".
std::string picture(const Board& b, bool shown = false) {
    std::string out;
    for (int y = b.rows() - 1; y >= 0; --y) {
        if (!out.empty()) out += "/";
        for (int x = 0; x < b.columns(); ++x) {
            const board::Cell& c = b.cells()[static_cast<size_t>(b.keyOf(Loc{x, y}))];
            const int color = shown ? c.tempColor : c.color;
            out += c.point ? static_cast<char>('A' + c.color) : color < 0 ? '.' : static_cast<char>('a' + color);
        }
    }
    return out;
}

// Letters of the ropes that are being run over.
std::string crossing(const Board& b) {
    std::string out;
    for (int c = 0; c < b.ropeCount(); ++c)
        if (b.rope(c)->crossing) out += static_cast<char>('a' + c);
    return out;
}

std::vector<int> path(const Board& b, int color) {
    std::vector<int> keys;
    for (const auto& entry : b.rope(color)->path) keys.push_back(entry.second);
    return keys;
}

// Counts what the board raised.
struct Events : board::BoardListener {
    int joined = 0, cut = 0, crossed = 0, restored = 0, solved = 0, shown = 0;
    void cellShown(int, board::Image, int, board::Turn) override { ++shown; }
    void ropeJoined(int) override { ++joined; }
    void ropeCut(int) override { ++cut; }
    void ropeCrossed(int) override { ++crossed; }
    void ropeRestored(int) override { ++restored; }
    void boardSolved() override { ++solved; }
};

}  // namespace

// Each row plays drags on a fresh board and compares the board, the counters and, for a drag
// still in progress, what it shows and which ropes it runs over.
TEST(BoardModelTest, DragsLeaveTheBoardsTheRulesSay) {
    struct Row {
        const char* what;
        const Level& level;
        const char* drags;
        const char* board;
        int flows, fill, steps;
        const char* shown = nullptr;  // the temp colours, while the finger is still down
        const char* crossing = "";
    } rows[] = {
        {"from an endpoint to its twin: joined", kCross, "10 11 12 13 14", "..B../...../AaaaA/...../..B..", 1, 20, 1},
        {"moves after the twin is reached are ignored", kCross, "10 11 12 13 14 19 24",
         "..B../...../AaaaA/...../..B..", 1, 20, 1},
        {"the far endpoint erases and draws from there", kCross, "10 11 12; 14 13", "..B../...../A..aA/...../..B..", 0, 4,
         1},
        {"a middle cell cuts back to it, no step", kCross, "10 11 12 13; 11 16", "..B../.a.../Aa..A/...../..B..", 0, 8, 1},
        {"dragging back shortens", kCross, "10 11 12 13 12 11", "..B../...../Aa..A/...../..B..", 0, 4, 1},
        {"back onto the start the line goes", kCross, "10 11 10", "..B../...../A...A/...../..B..", 0, 0, 1},
        {"a step per change of rope, not per touch", kCross, "10 11; 14; 2 7; 22", "..B../...../A...A/...../..B..", 0, 0,
         2},
        {"running over a line hides it beyond and blocks it", kCross, "10 11 12 13 14; 2 7 12 +",
         "..B../...../AaaaA/...../..B..", 1, 20, 2, "..B../...../AabaA/..b../..B..", "a"},
        {"withdrawing restores the line run over", kCross, "10 11 12 13 14; 2 7 12 7", "..B../...../AaaaA/..b../..B..",
         1, 24, 2},
        {"lifting over a line cuts it at the crossing", kCross, "10 11 12 13 14; 2 7 12 17",
         "..B../..b../Aab.A/..b../..B..", 0, 16, 2},
        {"committing over two crossings cuts at the earlier", kTwice, "0 1 6 11 16 21 20; 10 11 12 17 16 15",
         "A..../Bbb../Bbb../.a.../Aa...", 1, 32, 2},
        {"withdrawing the later crossing only keeps the rope blocked", kTwice,
         "0 1 6 11 16 21 20; 10 11 12 17 16 17 +", "Aa.../Ba.../Ba.../.a.../Aa...", 1, 28, 2,
         "Aa.../Bab../Bbb../.a.../Aa...", "a"},
        {"... and the lift cuts it there", kTwice, "0 1 6 11 16 21 20; 10 11 12 17 16 17", "A..../B.b../Bbb../.a.../Aa...",
         0, 20, 2},
        {"withdrawing every crossing restores the whole rope", kTwice, "0 1 6 11 16 21 20; 10 11 12 17 16 11 10",
         "Aa.../Ba.../Ba.../.a.../Aa...", 1, 28, 2},
        {"an endpoint of another colour is refused", kCross, "10 11 6 7 2 8", "..B../...../Aa..A/.aaa./..B..", 0, 16, 1},
        {"a fast finger is followed cell by cell", kOpen, "0 3", "BB...A/....../....../....../....../Aaaa..", 0, 8, 1},
        {"a fast finger goes round a cell the rules refuse", kCross, "10 11 6 7 3", "..B../...../Aa..A/.aaa./..Ba.", 0,
         20, 1},
        {"a rope through a tunnel", kTunnel, "1 4 5 2", "..A/.bb/ABB", 1, 44, 1},
        {"the tunnel is given up when withdrawn", kTunnel, "1 4 1", "..A/.../ABB", 0, 0, 1},
        {"a hint runs over the ropes in its way", kCross, "10 11 12 13 14; hint", "..B../..b../Aab.A/..b../..B..", 1, 24,
         2},
        {"a hinted rope takes no touch", kCross, "hint; 10 11; 12 17; 14", "..B../...../AaaaA/...../..B..", 1, 20, 1},
        {"and no rope runs over it", kCross, "hint; 2 7 12 17 22", "..B../...../AaaaA/..b../..B..", 1, 24, 2},
        {"undo takes back a drag with the ropes it cut", kCross, "10 11 12 13 14; 2 7 12 17; undo",
         "..B../...../AaaaA/...../..B..", 1, 20, 2},
        {"undo again goes back to the start", kCross, "10 11 12 13 14; 2 7 12 17; undo; undo",
         "..B../...../A...A/...../..B..", 0, 0, 2},
        {"undo with nothing to take back", kCross, "undo", "..B../...../A...A/...../..B..", 0, 0, 0},
        {"undo never takes back a hint", kCross, "2 7; 10 11 12 13 14; hint; undo", "..B../..b../A.b.A/..b../..B..", 1, 20,
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Board b = make(row.level);
        play(b, row.drags);
        EXPECT_EQ(picture(b), row.board);
        EXPECT_EQ(b.flows(), row.flows);
        EXPECT_EQ(b.fill(), row.fill);
        EXPECT_EQ(b.steps(), row.steps);
        EXPECT_EQ(crossing(b), row.crossing);
        if (row.shown) EXPECT_EQ(picture(b, true), row.shown);
        else EXPECT_EQ(b.inconsistency(false), "");
    }
}

TEST(BoardModelTest, RaisesJoinedCutCrossedRestoredAndSolvedOnce) {
    Board b = make(kCross);
    Events e;
    b.setListener(&e);
    play(b, "10 11 12 13 14; 2 7 12 7");
    EXPECT_EQ(e.joined, 1);
    EXPECT_EQ(e.crossed, 1);
    EXPECT_EQ(e.restored, 1);
    EXPECT_EQ(e.cut, 0);
    play(b, "7 12 17");
    EXPECT_EQ(e.cut, 1);
    EXPECT_EQ(e.crossed, 2);

    Board s = make(kSmall);
    Events solved;
    s.setListener(&solved);
    play(s, "0 1 2; 3 4 5; 6 7 +");
    EXPECT_EQ(solved.solved, 0);
    s.touchMoved(s.locOf(8), centre(s, s.locOf(8)));
    s.touchEnded();
    EXPECT_EQ(solved.solved, 1);
    EXPECT_TRUE(s.solved());
    s.recount();
    EXPECT_EQ(solved.solved, 1);  // once per solve, not per recount
}

TEST(BoardModelTest, UndoCountsDragsThatChangedTheBoardAndRefusesDuringADrag) {
    Board b = make(kCross);
    play(b, "10; 10 11");
    EXPECT_EQ(b.undoCount(), 1);  // the tap on the empty rope's start changed nothing
    play(b, "2 7 +");
    EXPECT_FALSE(b.undo());  // not while a drag is in progress
    b.touchEnded();
    EXPECT_EQ(b.undoCount(), 2);
    EXPECT_TRUE(b.undo());
    EXPECT_TRUE(b.undo());
    EXPECT_FALSE(b.undo());
    EXPECT_EQ(picture(b), "..B../...../A...A/...../..B..");
}

TEST(BoardModelTest, AKeptBoardComesBackThroughTheSameRules) {
    Board b = make(kCross);
    play(b, "10 11 12 13 14; 2 7 12 17; hint; 22 17");
    const std::string text = b.save();
    Board again = make(kCross);
    ASSERT_TRUE(again.load(text)) << text;
    EXPECT_EQ(picture(again), picture(b));
    EXPECT_EQ(again.steps(), b.steps());
    EXPECT_EQ(again.lastRopeColor(), b.lastRopeColor());
    EXPECT_EQ(again.fill(), b.fill());
    EXPECT_TRUE(again.rope(0)->helped);
    EXPECT_FALSE(again.rope(1)->helped);
    EXPECT_EQ(path(again, 1), (std::vector<int>{17}));
    EXPECT_EQ(again.rope(1)->start, (Loc{2, 4}));  // drawn from the far endpoint
    EXPECT_EQ(again.save(), text);
    EXPECT_EQ(again.inconsistency(false), "");
}

TEST(BoardModelTest, AKeptBoardThatDoesNotFitIsRefusedAndTheBoardStaysFresh) {
    Board drawn = make(kSmall);
    play(drawn, "0 1 2; 3 4");
    const std::string good = drawn.save();
    const std::string fp = std::to_string(make(kSmall).fingerprint());
    struct Row {
        const char* what;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"another format", "b9" + good.substr(2)},
        {"another level", good.substr(0, 3) + "1" + good.substr(3)},
        {"steps not a number", "b1|" + fp + "|x|0|0,1/j;-;-"},
        {"negative steps", "b1|" + fp + "|-1|0|0,1/j;-;-"},
        {"a last rope out of range", "b1|" + fp + "|1|3|0,1/j;-;-"},
        {"too few ropes", "b1|" + fp + "|1|0|0,1/j;-"},
        {"a start that is no endpoint of the rope", "b1|" + fp + "|1|0|1,2/;-;-"},
        {"a path that jumps", "b1|" + fp + "|1|0|0,4/;-;-"},
        {"a key off the board", "b1|" + fp + "|1|0|0,1,99/;-;-"},
        {"joined but not reaching its twin", "b1|" + fp + "|1|0|0/j;-;-"},
        {"a path through another rope's cell", "b1|" + fp + "|2|1|0,1/j;3,4,1/;-"},
        {"unknown flags", "b1|" + fp + "|1|0|0,1/x;-;-"},
        {"torn", good.substr(0, good.size() - 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Board b = make(kSmall);
        EXPECT_FALSE(b.load(row.text)) << row.text;
        EXPECT_EQ(picture(b), "C.C/B.B/A.A");
        EXPECT_EQ(b.steps(), 0);
        EXPECT_EQ(b.inconsistency(), "");
    }
    Board b = make(kSmall);
    EXPECT_TRUE(b.load(good));
    EXPECT_EQ(picture(b), "C.C/BbB/AaA");
}

TEST(BoardModelTest, StoredSolutionsAreJudgedByLayingThemOnTheBoard) {
    struct Row {
        const char* what;
        Level level;
        bool solves;
    } rows[] = {
        {"rows that cover the board", kSmall, true},
        {"a tunnel on the way", {3, 3, {4}, {{0, 3, 6, 7, 8}, {1, 4, 5, 2}}}, true},
        {"a cell left uncovered", {3, 3, {}, {{0, 1, 2}, {3, 4, 5}, {6, 7}}}, false},
        {"two rows share a cell", kCross, false},
        {"a row that is not a path", {3, 1, {}, {{0, 2}}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string why = Board::whySolutionsFail(row.level.columns, row.level.rows, row.level.tunnels, row.level.ropes);
        EXPECT_EQ(why.empty(), row.solves) << why;
    }
}
