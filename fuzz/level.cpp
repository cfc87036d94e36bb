// Level lines and level files: any text read as a level file, any line of it read as a level,
// and every level that passes the check built as a board. A board that is built must match the
// rows it came from; one that is refused must leave nothing behind.
#include <fstream>
#include <string>
#include <vector>

#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "config/Util.h"
#include "engine/Ref.h"
#include "fuzz/FuzzSupport.h"
#include "progress/LevelLine.h"
#include "progress/LvlWorld.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// Builds the rows as a board and checks it against them (small boards only: a large board is
// only slower, not different).
void checkBoard(const Rows& rows) {
    const LevelLine line = LevelLine::ofRows(rows);
    const bool playable = line.malformation() == nullptr;
    if (playable) {
        const int columns = line.columns();
        const int height = line.height();
        FUZZ_CHECK(columns > 0 && height > 0, "a playable level has a board");
        if (columns * height > 400) return;
    }
    std::unique_ptr<World> world = World::create();
    world->setupRows(rows, 1000.f, 1000.f);
    Grid* grid = world->getGrid();
    FUZZ_CHECK(grid != nullptr, "a world always has a grid after set-up");
    if (!playable) {
        FUZZ_CHECK(world->getRopesCount() == 0 && grid->getSquares().empty(), "a refused level builds nothing");
    } else {
        const int columns = line.columns();
        const int height = line.height();
        FUZZ_CHECK(grid->getColumns() == columns && grid->getRows() == height, "board size");
        FUZZ_CHECK(static_cast<int>(grid->getSquares().size()) == columns * height, "one square per cell");
        FUZZ_CHECK(world->getRopesCount() == static_cast<int>(rows.size()) - 1, "one rope per rope row");
        for (int c = 0; c < world->getRopesCount(); ++c) {
            Rope* rope = world->getRope(c);
            FUZZ_CHECK(grid->isValid(rope->getStart()) && grid->isValid(rope->getEnd()), "rope ends on the board");
            FUZZ_CHECK(rope->getPath().empty() && !rope->getCompleted(), "a new rope is not drawn");
        }
        FUZZ_CHECK(world->recountFlow() >= 0 && world->getFlows() == 0, "a new board has no flows");
    }
    world.reset();
    engine::AutoreleasePool::drain();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::setUp(), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The whole input as one level line.
    const LevelLine direct = LevelLine::parse(text);
    direct.tunnels();
    checkBoard(direct.rows);

    // The whole input as a level file: every line (and a few indexes beyond) read as a level.
    {
        std::ofstream(fuzz::scratchDir() + "worlds/fuzz.wld", std::ios::binary | std::ios::trunc) << text;
    }
    LvlWorld world;
    world.slug = "fuzz";
    world.total = 1;
    std::string beforeNul = text.substr(0, text.find('\0'));
    const std::vector<std::string> lines = Util::explode(beforeNul, '\n');
    const int count = static_cast<int>(lines.size());
    for (int level : {-1, count, count + 1, 1 << 30}) {
        world.levelRows = {{7}};
        world.processLevelData(level);
        FUZZ_CHECK(world.levelRows == Rows{{7}}, "a level that is not in the file leaves the rows alone");
    }
    for (int level = 0; level < count && level < 16; ++level) {
        world.processLevelData(level);
        const LevelLine expected = LevelLine::parse(lines[static_cast<size_t>(level)]);
        if (!expected.malformation()) FUZZ_CHECK(world.levelRows == expected.rows, "a good line reads as written");
        else FUZZ_CHECK(world.levelRows.empty(), "a bad line leaves no rows");
        checkBoard(world.levelRows);
    }
    return 0;
}
