#pragma once
// The board's invariants at rest, shared by the board tests and the touch fuzz target.
#include <string>

class World;

namespace boardtest {

/// What is wrong with the whole puzzle after a lift; empty when consistent: the board model's
/// own check (board::Board::inconsistency), and the world's fill agrees with the board's.
std::string inconsistency(World& world, bool soundLevel = true);

}  // namespace boardtest
