#pragma once
/// TrueType fonts over SDL_ttf, opened once per (file, size, outline); the 32 used last stay open.
#include <cstddef>
#include <string>

#include "engine/Backend.h"

namespace engine {
namespace sdl {

/// The font at `fullPath` (a full path of engine::Files, read through it once and kept in memory
/// for as long as fonts of it are open) in `pixelSize` (rounded) with an outline of `outline`
/// pixels; null when the file cannot be opened as a font.
Font* openFont(const std::string& fullPath, float pixelSize, int outline = 0);
/// Starts reading the font file at `fullPath` on a thread of its own; the first openFont of it
/// takes the bytes (waiting for the read when it is still under way). Nothing when the file is
/// read or being read already.
void prefetchFontFile(const std::string& fullPath);
/// Closes every open font (shutdown and tests); fonts opened before are gone.
void closeAllFonts();
/// How many fonts are open.
size_t openFontCount();

}  // namespace sdl
}  // namespace engine
