#pragma once
/// The package read through SDL's file access (SDL_RWFromFile): on a phone a relative path is an
/// asset of the application package (SDL looks in the app's internal storage first), elsewhere a
/// file relative to the working folder. `engine::sdl::install()` makes it the engine's package
/// source, used when the package root is "" (engine/Files.h).
#include "engine/Files.h"

namespace engine {
namespace sdl {

/// SDL's package source; it lives for the process.
const PackageSource& packageFiles();

}  // namespace sdl
}  // namespace engine
