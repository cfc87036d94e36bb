#pragma once
// The board's invariants at rest, shared by the board tests and the touch fuzz target.
#include <string>

class World;

namespace boardtest {

/// What is wrong with the whole model after a lift; empty when consistent.
///
/// Any level: no drag is still active, no rope is left crossing or without touch, every path is
/// indexed from 0 and stays on the board, nothing is left crossed, steps are not negative. A
/// sound level (endpoints apart, solutions that are paths sharing no cell) also: every path is a
/// chain of orthogonal neighbours from its start, no cell is in two paths, a completed rope's tip
/// touches its end, every committed cell belongs to the rope its colour (and its temp colour)
/// names, and flows and fill are what the ropes say. On other levels hints and drags may give a
/// cell two claims; such content is the level tool's to refuse.
std::string inconsistency(World& world, bool soundLevel = true);

}  // namespace boardtest
