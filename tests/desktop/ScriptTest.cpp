// The headless script reader: good lines become commands, bad ones are named by line number.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "hosts/desktop/Script.h"

namespace {

using desktop::parseScript;
using desktop::ScriptCommand;
// One script goes through the parser once, and each command is then checked by its place in the
// result. Comment lines and blank lines yield no command, so the index of a command is not its
// line number.
TEST(ScriptTest, ReadsEveryCommand) {
    const char* text =
        "# a comment line\n"
        "\n"
        "wait 0.5\n"
        "down 10 20   # trailing comment\n"
        "move 11.5 -3\n"
        "up 12 21\n"
        "tap 384 568\n"
        "drag 1 2 3 4 12\n"
        "shot out/home.PNG\n"
        "background\n"
        "  foreground  \n"
        "dragcells 0 0 0 3 2 3\n"
        "tapcell 4 1\n"
        "tap-text  Levels 1/120 \n"
        "expect-label lbl_step \" Steps: 3 \"\n"
        "solve\n"
        "solve 2\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    // The second argument is the script's name, which starts every error message, as in "s:2:
    // ...". The assertion stops the test on a failed parse, since the checks below index into the
    // commands.
    ASSERT_TRUE(parseScript(text, "s", cmds, error)) << error;
    const char* names[] = {"wait",       "down",      "move",    "up",       "tap",          "drag",
                           "shot",       "background", "foreground", "dragcells", "tapcell", "tap-text",
                           "expect-label", "solve",   "solve"};
    // This has to stop the test on a mismatch: the loop below runs to cmds.size() and would read
    // past the end of names if there were extra commands.
    ASSERT_EQ(cmds.size(), std::size(names));
    for (size_t i = 0; i < cmds.size(); ++i) EXPECT_EQ(cmds[i].name(), names[i]) << i;
    using Numbers = std::vector<float>;
    using Texts = std::vector<std::string>;
    // Exact comparison of floats works here because 0.5, 11.5 and the whole numbers have exact
    // binary forms.
    EXPECT_EQ(cmds[0].numbers, Numbers{0.5f});
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[2].numbers, (Numbers{11.5f, -3.f}));
    EXPECT_EQ(cmds[5].numbers, (Numbers{1, 2, 3, 4, 12}));
    // The upper-case ending is accepted and the file name keeps its case.
    EXPECT_EQ(cmds[6].texts, Texts{"out/home.PNG"});
    // Cells are stored flat as column and row pairs, so these six numbers are the three cells
    // (0,0), (0,3) and (2,3).
    EXPECT_EQ(cmds[9].numbers, (Numbers{0, 0, 0, 3, 2, 3}));
    EXPECT_EQ(cmds[10].numbers, (Numbers{4, 1}));
    EXPECT_EQ(cmds[11].texts, Texts{"Levels 1/120"}) << "the rest of the line, as written";
    EXPECT_EQ(cmds[12].texts, (Texts{"lbl_step", " Steps: 3 "})) << "quotes keep the spaces";
    // A bare solve is stored as -1, which keeps it apart from a solve that names a rope, like the
    // 2 below.
    EXPECT_EQ(cmds[13].numbers, Numbers{-1}) << "every rope";
    EXPECT_EQ(cmds[14].numbers, Numbers{2});
}

TEST(ScriptTest, EveryCommandIsInTheHelp) {
    const std::string help = desktop::scriptForms(96);
    for (const desktop::ScriptVerb& verb : desktop::scriptVerbs()) {
        SCOPED_TRACE(verb.name);
        // A verb without arguments has an empty form, so its name alone is looked for. Otherwise
        // name and form must appear unbroken, which means the wrapping at 96 columns may not split
        // them.
        EXPECT_NE(help.find(std::string(verb.name) + (*verb.form ? std::string(" ") + verb.form : "")), std::string::npos);
    }
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 96u) << line;
}

// Each script must fail to parse with a message that names the right line. Where a case has two
// lines, the first is valid and the second is at fault, often because the finger state carries
// over from one line to the next.
TEST(ScriptTest, NamesTheFirstBadLine) {
    struct Case {
        const char* text;
        const char* expected;  // the start of the message
    };
    // Argument counts, number syntax, ranges and finger state are all covered. 1e99 is refused
    // because it exceeds the largest float, about 3.4e38.
    const Case cases[] = {
        {"wait 1\ntapp 1 2\n", "s:2: unknown command 'tapp'"},
        {"tap 1\n", "s:1: 'tap' wants X Y"},
        {"tap 1 2 3\n", "s:1: 'tap' wants X Y"},
        {"tap one 2\n", "s:1: 'one' is not a number"},
        {"tap 1e99 2\n", "s:1: '1e99' is not a number"},
        {"tap nan 2\n", "s:1: 'nan' is not a number"},
        {"wait -1\n", "s:1: wait wants 0 to 3600 seconds"},
        {"wait\n", "s:1: 'wait' wants SECONDS"},
        {"drag 1 2 3 4\n", "s:1: 'drag' wants X1 Y1 X2 Y2 STEPS"},
        {"drag 1 2 3 4 0\n", "s:1: drag wants a whole number of 1 to 10000 STEPS"},
        {"drag 1 2 3 4 2.5\n", "s:1: drag wants a whole number"},
        {"shot picture.jpg\n", "s:1: shot wants a file name ending in .png"},
        {"shot\n", "s:1: 'shot' wants FILE.png"},
        {"background now\n", "s:1: 'background' takes nothing after it"},
        {"dump all\n", "s:1: 'dump' takes nothing after it"},
        {"move 1 2\n", "s:1: move without a finger down"},
        {"up 1 2\n", "s:1: up without a finger down"},
        {"down 1 2\ndown 3 4\n", "s:2: down while the finger is down"},
        {"down 1 2\ntap 3 4\n", "s:2: tap while the finger is down"},
        {"down 1 2\ndrag 1 2 3 4 5\n", "s:2: drag while the finger is down"},
        {"tapcell 1\n", "s:1: 'tapcell' wants C R"},
        {"tapcell 1 -1\n", "s:1: '-1' is not a cell number"},
        {"tapcell 1 0.5\n", "s:1: '0.5' is not a cell number"},
        {"dragcells 1 2\n", "s:1: 'dragcells' wants C1 R1 C2 R2 ... (two cells or more)"},
        {"dragcells 1 2 3\n", "s:1: 'dragcells' wants C1 R1 C2 R2"},
        {"movecell 1 2\n", "s:1: movecell without a finger down"},
        {"downcell 1 2\ndowncell 1 2\n", "s:2: downcell while the finger is down"},
        {"finger-down 0 1 2\n", "s:1: '0' is not a finger id (1 to 9)"},
        {"finger-move 10 1 2\n", "s:1: '10' is not a finger id (1 to 9)"},
        {"finger-up 1 2\n", "s:1: 'finger-up' wants ID X Y"},
        {"pinch 1 2 0 50 4\n", "s:1: pinch wants distances D1 and D2 above 0"},
        {"down 1 2\npinch 1 2 10 50 4\n", "s:2: pinch while the finger is down"},
        {"pan 1 2 3 4 0\n", "s:1: '0' is not a whole number of 1 to 10000 STEPS"},
        {"downat 1 2 0.5\n", "s:1: 'downat' wants C R DX DY"},
        {"moveat 1 2 0 0\n", "s:1: moveat without a finger down"},
        {"zoom-to 0\n", "s:1: zoom-to wants a cell size in millimetres above 0"},
        {"pan-to 3\n", "s:1: 'pan-to' wants C R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for every case, so an earlier message cannot satisfy a later check.
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "s", cmds, error));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. It lets a case give a shortened message, as "drag wants a whole number"
        // does.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

}  // namespace
