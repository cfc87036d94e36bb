// Play on arbitrary small boards: the input builds a level (a sound one, with endpoints apart
// and solutions that share no cell, or an arbitrary one that only passes the level check),
// then plays a stream of touch events through the game's controller as the board layer would
// feed it, including streams no finger makes (a move or an end with no begin, two begins in a
// row, lifts off the board, jumps), hints, undos, victory ticks and dialog closes. After every
// lift the board must be consistent, and on a sound level the board as the game keeps it must
// come back whole on a fresh board of the same level.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/Grid.h"
#include "board/Rope.h"
#include "board/Square.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "board/model/Board.h"
#include "engine/Files.h"
#include "engine/Ref.h"
#include "fuzz/FuzzSupport.h"
#include "progress/LevelLine.h"
#include "tests/board/BoardInvariants.h"

namespace {

using engine::Vec2;
using Rows = std::vector<std::vector<int>>;

// A sound level: ropes are self-avoiding walks over cells no other rope uses.
Rows soundLevel(fuzz::Input& in, int columns, int height) {
    const int cells = columns * height;
    Rows rows{{columns, height == columns ? 0 : height, 0, 0, 0}};
    std::vector<int> owner(cells, -1);
    const int ropes = in.range(1, 6);
    for (int attempt = 0; static_cast<int>(rows.size()) - 1 < ropes && attempt < 12; ++attempt) {
        int key = in.range(0, cells - 1);
        if (owner[key] != -1) continue;
        const int color = static_cast<int>(rows.size()) - 1;
        std::vector<int> walk{key};
        owner[key] = color;
        for (int length = in.range(2, cells); static_cast<int>(walk.size()) < length;) {
            const int x = walk.back() % columns, y = walk.back() / columns;
            std::vector<int> free;
            if (y + 1 < height && owner[walk.back() + columns] == -1) free.push_back(walk.back() + columns);
            if (x + 1 < columns && owner[walk.back() + 1] == -1) free.push_back(walk.back() + 1);
            if (y > 0 && owner[walk.back() - columns] == -1) free.push_back(walk.back() - columns);
            if (x > 0 && owner[walk.back() - 1] == -1) free.push_back(walk.back() - 1);
            if (free.empty()) break;
            const int next = free[static_cast<size_t>(in.range(0, static_cast<int>(free.size()) - 1))];
            owner[next] = color;
            walk.push_back(next);
        }
        if (walk.size() < 2) {
            owner[key] = -1;
            continue;
        }
        rows.push_back(walk);
    }
    if (rows.size() == 1) rows.push_back({0, 1});
    return rows;
}

// A level with its endpoints apart (as the level tool makes them) but otherwise anything the
// level check lets through: solutions that are not paths, keys shared between solutions,
// tunnels anywhere. (Endpoints shared between ropes make a board no one can play; that content
// is refused by the level tool, not repaired by the board.)
Rows arbitraryLevel(fuzz::Input& in, int columns, int height) {
    const int cells = columns * height;
    Rows rows{{columns, height == columns ? 0 : height, 0, 0}};
    const int tunnels = in.range(0, 2);
    rows[0].push_back(tunnels);
    for (int t = 0; t < tunnels; ++t) rows[0].push_back(in.range(0, cells - 1));
    std::vector<bool> endpoint(cells, false);
    for (int ropes = in.range(1, 5); ropes > 0; --ropes) {
        std::vector<int> keys;
        for (int n = in.range(2, 6); n > 0; --n) keys.push_back(in.range(0, cells - 1));
        if (keys.front() == keys.back() || endpoint[keys.front()] || endpoint[keys.back()]) continue;
        endpoint[keys.front()] = endpoint[keys.back()] = true;
        rows.push_back(keys);
    }
    if (rows.size() == 1) return {};
    return rows;
}

std::string describe(const Rows& rows) {
    std::ostringstream out;
    for (size_t r = 0; r < rows.size(); ++r) {
        out << (r ? ";" : "");
        for (size_t k = 0; k < rows[r].size(); ++k) out << (k ? "," : "") << rows[r][k];
    }
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The shipped board art when the package is built (so the sprite paths run too).
    static bool ready = (fuzz::setUp(STRANDIX_PACKAGE_DIR), true);
    (void)ready;
    fuzz::Input in(data, size);
    const bool sound = in.byte() % 4 != 0;
    const int columns = in.range(2, 7), height = in.range(2, 7);
    const Rows rows = sound ? soundLevel(in, columns, height) : arbitraryLevel(in, columns, height);

    {
        std::unique_ptr<World> world = World::create();
        std::unique_ptr<WorldController> controller = WorldController::create();
        controller->setup(world.get());
        world->setupRows(rows, 600.f, 700.f);
        Grid* grid = world->getGrid();
        if (grid->getSquares().empty()) return 0;  // no level, or refused by the level check
        const float cell = Grid::kSquareSize * grid->getScale();
        const std::string level = describe(rows);

        Vec2 finger = grid->getAbsolutePosition(Vec2(0, 0));
        Vec2 fingerCell(0, 0);
        auto cellPoint = [&](Vec2 c) {
            fingerCell = c;
            const float dx = (in.range(0, 15) - 7.5f) / 8.f * cell * 0.5f, dy = (in.range(0, 15) - 7.5f) / 8.f * cell * 0.5f;
            return grid->getAbsolutePosition(c) + Vec2(dx, dy);
        };
        auto anyPoint = [&] {
            return Vec2(static_cast<float>(in.range(-1200, 2000)), static_cast<float>(in.range(-1200, 2000)));
        };
        // FUZZ_TRACE=1 prints the events (for reading a finding).
        static const bool trace = std::getenv("FUZZ_TRACE") != nullptr;
        auto check = [&](const char* after) {
            if (trace) {
                for (int c = 0; c < world->getRopesCount(); ++c) {
                    Rope* r = world->getRope(c);
                    std::fprintf(stderr, "  rope %d completed %d crossing %d touch %d helped %d path", c, r->getCompleted(),
                                 r->getIsCrossing(), r->getTouchEnable(), r->getIsHelped());
                    for (const auto& e : r->getPath()) std::fprintf(stderr, " %d", e.second);
                    std::fprintf(stderr, "\n");
                }
            }
            const std::string problem = boardtest::inconsistency(*world, sound);
            FUZZ_CHECK(problem.empty(), std::string("after ") + after + " on level " + level + ": " + problem);
            if (!sound) return;
            // The board kept at this moment is laid again on a fresh board of the level.
            const board::Board& played = grid->model();
            const LevelLine line = LevelLine::ofRows(rows);
            board::Board fresh;
            fresh.setup(line.columns(), line.height(), line.tunnels(), Rows(rows.begin() + 1, rows.end()));
            const std::string kept = played.save();
            FUZZ_CHECK(fresh.load(kept), std::string("after ") + after + " on level " + level + ": kept board refused: " + kept);
            FUZZ_CHECK(fresh.save() == kept, "kept board " + kept + " came back as " + fresh.save());
            for (size_t k = 0; k < played.cells().size(); ++k)
                FUZZ_CHECK(fresh.cells()[k].color == played.cells()[k].color,
                           "kept board " + kept + " came back with key " + std::to_string(k) + " of another colour");
        };
        for (int op = 0; !in.empty() && op < 400; ++op) {
            const int kind = in.byte() % 13;
            if (trace) std::fprintf(stderr, "op %d kind %d finger cell (%g,%g) active %d finished %d\n", op, kind,
                                    fingerCell.x, fingerCell.y, world->getActiveRope() ? world->getActiveRope()->getColor() : -1,
                                    controller->getFinished());
            switch (kind) {
                case 0:  // a begin (perhaps while another drag is down)
                    finger = cellPoint(Vec2(in.range(0, columns - 1), in.range(0, height - 1)));
                    controller->touchBegan(finger);
                    break;
                case 1:  // a jump anywhere on the board
                    finger = cellPoint(Vec2(in.range(0, columns - 1), in.range(0, height - 1)));
                    controller->touchMoved(finger);
                    break;
                case 2:
                case 3:
                case 4: {  // a move to a neighbouring cell
                    const Vec2 next = grid->get4Nodes(fingerCell)[in.byte() % 4];
                    if (grid->isValid(next)) {
                        finger = cellPoint(next);
                        controller->touchMoved(finger);
                    }
                    break;
                }
                case 5:
                    controller->touchEnded(finger);
                    check("a lift");
                    break;
                case 6:
                    controller->touchEnded(anyPoint());
                    check("a lift anywhere");
                    break;
                case 7:
                    controller->touchMoved(anyPoint());
                    break;
                case 8:
                    // A hint ends the drag in progress and lays a rope; with nothing to help it
                    // does nothing at all.
                    if (world->canHelp()) {
                        world->makeHelp();
                        check("a hint");
                    }
                    break;
                case 9:  // the game screen's tick: the victory test
                    controller->updateWorld(0.1f);
                    break;
                case 10:  // a dialog's close button
                    controller->setFinished(false);
                    controller->setChanged(false);
                    break;
                case 11:  // the finger starts where the last one ended (begin on a rope's own cells)
                    controller->touchBegan(finger);
                    break;
                case 12:  // the undo button (refused while a drag is down)
                    if (world->undo()) check("an undo");
                    break;
            }
        }
        controller->touchEnded(finger);
        check("the last lift");
        controller.reset();
        world.reset();
    }
    engine::AutoreleasePool::drain();
    return 0;
}
