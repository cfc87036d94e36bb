#pragma once
/// Image decoding and PNG writing over SDL_image. Surfaces are SDL_PIXELFORMAT_RGBA32
/// (straight alpha) unless a name says otherwise.
#include <string>

#include "engine/Bitmap.h"

struct SDL_Surface;

namespace engine {
namespace sdl {

/// Images wider or higher than this many pixels are refused: the art is never larger, and a
/// damaged package must not make the game decode (and copy) pictures of gigabytes.
constexpr int kMaxImageSide = 2048;

/// Decodes an image file (a full path of engine::Files, read through it, so from wherever the
/// package is) to a new RGBA32 surface; null when it cannot, or when it is larger
/// than kMaxImageSide on a side (PNG, JPEG, GIF and BMP files are measured from their header,
/// before anything is decoded), with the reason in `error`. Fully transparent pixels take the
/// colour of their visible neighbours, so filtered scaling gives edges no dark rim. Logs
/// nothing, so any thread may call it.
SDL_Surface* decodeImageRGBA(const std::string& fullPath, std::string& error);
/// decodeImageRGBA with one log line when it fails.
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
