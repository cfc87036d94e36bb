#include "tests/board/BoardInvariants.h"

#include <string>

#include "board/Grid.h"
#include "board/World.h"

namespace boardtest {

std::string inconsistency(World& world, bool soundLevel) {
    Grid* grid = world.getGrid();
    if (!grid) return "no board; ";
    std::string err = grid->model().inconsistency(soundLevel);
    // The world keeps the fill of its last recount to tell the controller of a change.
    if (soundLevel && world.getFill() != grid->model().fill())
        err += "world fill " + std::to_string(world.getFill()) + " but the board's " +
               std::to_string(grid->model().fill()) + "; ";
    return err;
}

}  // namespace boardtest
