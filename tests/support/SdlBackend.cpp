// Every test program decodes, draws and plays through the SDL back end, as the game does; it is
// installed before the first test runs.
#include "engine/sdl/Backend.h"

namespace {
const bool kInstalled = (engine::sdl::install(), true);
}  // namespace
