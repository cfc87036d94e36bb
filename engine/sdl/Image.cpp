#include "engine/sdl/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Runtime.h"

namespace engine {
namespace sdl {

static void initImageOnce() {
    static bool done = false;
    if (!done) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        done = true;
    }
}

SDL_Surface* createSurfaceRGBA(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->h);
    return s;
}

SDL_Surface* copySurfaceRGBA(SDL_Surface* src, bool flipRows) {
    if (!src) return nullptr;
    SDL_Surface* out = createSurfaceRGBA(src->w, src->h);
    if (!out) return nullptr;
    if (SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch, SDL_PIXELFORMAT_RGBA32,
                          out->pixels, out->pitch) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    if (flipRows) {
        auto* rows = static_cast<uint8_t*>(out->pixels);
        std::vector<uint8_t> tmp(out->pitch);
        for (int y = 0; y < out->h / 2; ++y) {
            uint8_t* a = rows + static_cast<size_t>(y) * out->pitch;
            uint8_t* b = rows + static_cast<size_t>(out->h - 1 - y) * out->pitch;
            std::memcpy(tmp.data(), a, out->pitch);
            std::memcpy(a, b, out->pitch);
            std::memcpy(b, tmp.data(), out->pitch);
        }
    }
    return out;
}

SDL_Surface* loadImageRGBA(const std::string& fullPath) {
    initImageOnce();
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        log("image: cannot load %s (%s)", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) log("image: cannot convert %s (%s)", fullPath.c_str(), SDL_GetError());
    return rgba;
}

bool savePNG(SDL_Surface* surface, const std::string& path, bool flipRows, bool alpha) {
    initImageOnce();
    if (!surface || path.empty()) return false;
    SDL_Surface* out = copySurfaceRGBA(surface, flipRows);
    if (!out) return false;
    if (!alpha) {
        auto* px = static_cast<uint8_t*>(out->pixels);
        for (int y = 0; y < out->h; ++y)
            for (int x = 0; x < out->w; ++x) px[static_cast<size_t>(y) * out->pitch + x * 4 + 3] = 255;
    }
    // Write beside the target and rename, so a reader never sees a half-written picture.
    std::string tmp = path + ".part";
    bool ok = IMG_SavePNG(out, tmp.c_str()) == 0;
    SDL_FreeSurface(out);
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(tmp.c_str());
        log("image: cannot write %s", path.c_str());
    }
    return ok;
}

Bitmap toBitmap(SDL_Surface* surface, bool flipRows) {
    if (!surface) return Bitmap();
    Bitmap out(surface->w, surface->h);
    if (out.empty() || SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                         surface->pitch, SDL_PIXELFORMAT_RGBA32, out.data(), out.pitch()) != 0)
        return Bitmap();
    if (flipRows) out.flipRows();
    return out;
}

SDL_Surface* surfaceOf(const Bitmap& bitmap) {
    if (bitmap.empty()) return nullptr;
    // The surface only reads the pixels; SDL's signature takes them as writable.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bitmap.data()), bitmap.width(), bitmap.height(),
                                              32, bitmap.pitch(), SDL_PIXELFORMAT_RGBA32);
}

}  // namespace sdl
}  // namespace engine
