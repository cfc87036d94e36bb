#pragma once
/// TrueType fonts over SDL_ttf, opened once per (file, size, outline) and kept for the process.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {
namespace sdl {

/// The font at `fullPath` in `pixelSize` (rounded) with an outline of `outline` pixels; null when
/// the file cannot be opened as a font.
TTF_Font* openFont(const std::string& fullPath, float pixelSize, int outline = 0);
/// Closes every open font (shutdown and tests).
void closeAllFonts();

}  // namespace sdl
}  // namespace engine
