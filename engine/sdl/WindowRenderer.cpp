/*
 * Puts SdlRenderer's drawing into a window. create() picks the backend, beginFrame() matches the
 * target size to the drawable before the base class starts, and endFrame() lets the base class
 * finish, takes any requested screenshot and then presents.
 */
#include "engine/sdl/WindowRenderer.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/sdl/Image.h"

namespace engine {
namespace sdl {

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        log("renderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log("renderer: cannot create a renderer (%s)", SDL_GetError());
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<WindowRenderer> out(new WindowRenderer(r, w, h));
    SDL_RendererInfo info;
    // A window usually shows the design scaled down: filter it where filtering is cheap.
    if (SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) out->setSmoothScaling(true);
    return out;
}

const char* WindowRenderer::getName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return "none";
}

void WindowRenderer::getOutputSize(int* width, int* height) const {
    *width = *height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, width, height);
}

void WindowRenderer::beginFrame() {
    int w = 0, h = 0;
    getOutputSize(&w, &h);
    // A drawable of size 0 keeps the last target size.
    if (w > 0 && h > 0) setTargetSize(w, h);
    SdlRenderer::beginFrame();
}

bool WindowRenderer::savePNG(const std::string& path) {
    if (!renderer_ || getWidth() <= 0 || getHeight() <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, getWidth(), getHeight(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // The surface has the same format as asked for here, so the pixels land in it as they are; it
    // is freed below whether or not reading and saving worked.
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              sdl::savePNG(s, path, false);
    SDL_FreeSurface(s);
    return ok;
}

void WindowRenderer::endFrame() {
    SdlRenderer::endFrame();
    // Taken before SDL_RenderPresent, after which SDL no longer guarantees the back buffer's
    // contents.
    if (!pendingShot_.empty()) {
        if (!savePNG(pendingShot_)) log("renderer: cannot save %s", pendingShot_.c_str());
        // Cleared after a failure too, so one request makes one attempt.
        pendingShot_.clear();
    }
    if (renderer_) SDL_RenderPresent(renderer_);
}

}  // namespace sdl
}  // namespace engine
