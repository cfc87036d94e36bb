/*
 * Works out from the ropes' paths what the board should hold, then compares it with what the
 * squares and the world report. The walk over the ropes must come first: it fills the map of cell
 * owners, the flow count and the covered total that the later checks measure against. A finding is
 * appended to the text and checking goes on, so one call can report several faults.
 */
#include "tests/board/BoardInvariants.h"

#include <cmath>
#include <map>
#include <sstream>

#include "board/Grid.h"
#include "board/Rope.h"
#include "board/Square.h"
#include "board/World.h"
#include "progress/LevelLine.h"

namespace boardtest {

std::string inconsistency(World& world, bool soundLevel) {
    std::ostringstream err;
    Grid* grid = world.getGrid();
    const int columns = grid->getColumns();
    std::map<int, int> owner;  // key -> rope colour
    int flows = 0, covered = 0;
    if (world.getActiveRope()) err << "a drag is still active after the lift; ";
    for (int c = 0; c < world.getRopesCount(); ++c) {
        Rope* rope = world.getRope(c);
        if (rope->getIsCrossing()) err << "rope " << c << " left crossing; ";
        if (!rope->getTouchEnable()) err << "rope " << c << " left without touch; ";
        int index = 0;
        // Beginning at the rope's start makes the first path key prove itself a neighbour: with 5
        // columns, start (0, 2) and key 11 at (1, 2) are 1 apart. A path that listed the start
        // itself would give 0 and be reported.
        engine::Vec2 prev = rope->getStart();
        for (const auto& e : rope->getPath()) {
            if (e.first != index++) err << "rope " << c << " path index gap at " << e.first << "; ";
            const engine::Vec2 loc = LevelLine::locationOf(e.second, columns);
            if (!grid->isValid(loc)) err << "rope " << c << " path off the board at key " << e.second << "; ";
            if (soundLevel && std::fabs(loc.x - prev.x) + std::fabs(loc.y - prev.y) != 1.f)
                err << "rope " << c << " path not a chain at key " << e.second << "; ";
            // A failed emplace leaves the first claim in place, so the colour check below goes by
            // the lower rope number.
            if (!owner.emplace(e.second, c).second && soundLevel) err << "key " << e.second << " in two paths; ";
            prev = loc;
        }
        if (rope->getCompleted()) {
            if (soundLevel && std::fabs(rope->getEnd().x - prev.x) + std::fabs(rope->getEnd().y - prev.y) != 1.f)
                err << "rope " << c << " completed but its tip does not touch its end; ";
            ++flows;
            covered += rope->getSize();
        } else {
            covered += rope->getSize() - 2;
        }
    }
    for (const auto& entry : grid->getSquares()) {
        Square* s = entry.second.get();
        if (s->getIsCrossed()) err << "key " << entry.first << " left crossed; ";
        if (!soundLevel || s->getIsPoint()) continue;
        auto it = owner.find(entry.first);
        // A cell in no path must carry -1. Endpoints were skipped above because they keep their
        // colour even when no path holds them.
        const int expected = it == owner.end() ? -1 : it->second;
        if (s->getColor() != expected)
            err << "key " << entry.first << " colour " << s->getColor() << " but path says " << expected << "; ";
        if (s->getTempColor() != s->getColor())
            err << "key " << entry.first << " temp colour " << s->getTempColor() << " differs; ";
    }
    if (soundLevel) {
        const int cells = columns * grid->getRows();
        if (world.getFlows() != flows) err << "flows " << world.getFlows() << " expected " << flows << "; ";
        // Whole percent, rounded down: 4 covered cells of 9 give 44. Without ropes the division is
        // skipped, as such a board may have no cells.
        const int fill = world.getRopesCount() ? covered * 100 / cells : 0;
        if (world.getFill() != fill) err << "fill " << world.getFill() << " expected " << fill << "; ";
    }
    if (world.getSteps() < 0) err << "negative steps; ";
    return err.str();
}

}  // namespace boardtest
