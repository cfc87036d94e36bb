/*
 * Draws into an ARGB8888 surface in memory through SDL's software renderer and reads the result
 * back as single pixels, a bitmap or a PNG. The factory makes surface and renderer as a pair, and
 * the object then owns both until its destructor.
 */
#include "engine/sdl/OffscreenRenderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/sdl/Image.h"

namespace engine {
namespace sdl {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // A software renderer does not own its surface, so a failure here has to free it.
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<OffscreenRenderer> made(new OffscreenRenderer(renderer, surface));
    made->setFrameCache(true);
    return made;
}

OffscreenRenderer::OffscreenRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : SdlRenderer(renderer, surface->w, surface->h), surface_(surface) {}

OffscreenRenderer::~OffscreenRenderer() {
    releaseUploads();
    // The renderer draws into surface_, so it goes first and the surface last.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_FreeSurface(surface_);
}

uint32_t* OffscreenRenderer::targetPixels(int& pitch) {
    // SDL may queue draws; without the flush the pixels could lack the latest ones. The pitch is
    // in bytes, not in uint32_t steps.
    if (renderer_) SDL_RenderFlush(renderer_);
    pitch = surface_->pitch;
    return static_cast<uint32_t*>(surface_->pixels);
}

Color4B OffscreenRenderer::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color4B(0, 0, 0, 0);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    // The word is ARGB: 0x80FF4000 gives red 255, green 64, blue 0, alpha 128.
    return Color4B(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                   static_cast<uint8_t>(p >> 24));
}

Color4B OffscreenRenderer::getPixelAtWorld(const Vec2& world) const {
    Vec2 p = worldToPixel().apply(world);
    // Floor keeps -0.5 outside, at -1; a plain cast would give column 0.
    return getPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool OffscreenRenderer::readPixels(Bitmap& out, bool bottomUp) const {
    out = toBitmap(surface_, bottomUp);
    return !out.empty();
}

bool OffscreenRenderer::savePNG(const std::string& path) const { return sdl::savePNG(surface_, path, false); }

}  // namespace sdl
}  // namespace engine
