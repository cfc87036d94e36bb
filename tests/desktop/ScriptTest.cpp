// The headless script reader: good lines become commands, bad ones are named by line number.
#include <gtest/gtest.h>

#include "hosts/desktop/Script.h"

namespace {

using desktop::parseScript;
using desktop::ScriptCommand;
using Kind = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommand) {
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
        "tapcell 4 1\n";
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript(text, "s", cmds, error)) << error;
    ASSERT_EQ(cmds.size(), 11u);
    const Kind kinds[] = {Kind::Wait, Kind::Down,       Kind::Move,       Kind::Up,        Kind::Tap,    Kind::Drag,
                          Kind::Shot, Kind::Background, Kind::Foreground, Kind::DragCells, Kind::TapCell};
    for (size_t i = 0; i < cmds.size(); ++i) EXPECT_EQ(cmds[i].kind, kinds[i]) << i;
    EXPECT_EQ(cmds[0].args[0], 0.5f);
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[2].args[0], 11.5f);
    EXPECT_EQ(cmds[2].args[1], -3.f);
    EXPECT_EQ(cmds[5].args[3], 4.f);
    EXPECT_EQ(cmds[5].steps, 12);
    EXPECT_EQ(cmds[6].file, "out/home.PNG");
    EXPECT_EQ(cmds[9].cells, (std::vector<int>{0, 0, 0, 3, 2, 3}));
    EXPECT_EQ(cmds[10].cells, (std::vector<int>{4, 1}));
}

TEST(Script, NamesTheFirstBadLine) {
    struct Case {
        const char* text;
        const char* expected;  // the start of the message
    };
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
        {"shot\n", "s:1: 'shot' wants one FILE.png"},
        {"background now\n", "s:1: 'background' takes nothing after it"},
        {"move 1 2\n", "s:1: move without a finger down"},
        {"up 1 2\n", "s:1: up without a finger down"},
        {"down 1 2\ndown 3 4\n", "s:2: down while the finger is already down"},
        {"down 1 2\ntap 3 4\n", "s:2: tap while the finger is down"},
        {"down 1 2\ndrag 1 2 3 4 5\n", "s:2: drag while the finger is down"},
        {"tapcell 1\n", "s:1: 'tapcell' wants C R"},
        {"tapcell 1 -1\n", "s:1: '-1' is not a cell number"},
        {"tapcell 1 0.5\n", "s:1: '0.5' is not a cell number"},
        {"dragcells 1 2\n", "s:1: 'dragcells' wants C1 R1 C2 R2 ... (two cells or more)"},
        {"dragcells 1 2 3\n", "s:1: 'dragcells' wants C1 R1 C2 R2"},
        {"movecell 1 2\n", "s:1: movecell without a finger down"},
        {"downcell 1 2\ndowncell 1 2\n", "s:2: downcell while the finger is down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "s", cmds, error));
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

}  // namespace
