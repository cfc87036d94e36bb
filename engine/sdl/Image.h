#pragma once
/// Image decoding and PNG writing over SDL_image. Surfaces are SDL_PIXELFORMAT_RGBA32
/// (straight alpha) unless a name says otherwise.
#include <string>

#include "engine/Bitmap.h"

struct SDL_Surface;

namespace engine {
namespace sdl {

/// Decodes an image file to a new RGBA32 surface; null (and one log line) when it cannot.
SDL_Surface* loadImageRGBA(const std::string& fullPath);
/// A new, transparent RGBA32 surface; null for non-positive sizes.
SDL_Surface* createSurfaceRGBA(int width, int height);
/// A new RGBA32 copy of any surface, rows reversed when `flipRows`.
SDL_Surface* copySurfaceRGBA(SDL_Surface* src, bool flipRows);
/// Writes `surface` as PNG, rows reversed when `flipRows`; the alpha channel is kept when
/// `alpha`, otherwise every pixel is written opaque. False when the file cannot be written.
bool savePNG(SDL_Surface* surface, const std::string& path, bool flipRows, bool alpha = true);

/// The pixels of any surface as a bitmap (rows reversed when `flipRows`); empty when the surface
/// is null or cannot be converted.
Bitmap toBitmap(SDL_Surface* surface, bool flipRows = false);
/// A surface showing the pixels of `bitmap` without copying them (free it with SDL_FreeSurface
/// before the bitmap changes or goes); null for an empty bitmap.
SDL_Surface* surfaceOf(const Bitmap& bitmap);

}  // namespace sdl
}  // namespace engine
