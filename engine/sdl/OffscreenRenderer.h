#pragma once
/// The renderer drawing into a surface in memory through SDL's software renderer: headless
/// frames, tests, benchmarks and render textures. Needs no display and no SDL_Init.
#include <memory>
#include <string>

#include "engine/sdl/SdlRenderer.h"

struct SDL_Surface;

namespace engine {
namespace sdl {

class OffscreenRenderer : public SdlRenderer {
public:
    /// A target of width x height pixels; null when the sizes are not positive or SDL fails.
    /// Its frames are cached (setFrameCache).
    static std::unique_ptr<OffscreenRenderer> create(int width, int height);
    ~OffscreenRenderer() override;

    /// The target surface (ARGB8888), rows top-down; owned by this renderer.
    SDL_Surface* getSurface() const { return surface_; }
    /// The pixel at column x, row y counted from the top; transparent black outside.
    Color4B getPixel(int x, int y) const;
    /// The pixel under a world point (through the current mapping).
    Color4B getPixelAtWorld(const Vec2& world) const;
    /// A copy of the target; rows bottom-up when `bottomUp`.
    bool readPixels(Bitmap& out, bool bottomUp) const override;
    /// Writes the target as an upright PNG; false when the file cannot be written.
    bool savePNG(const std::string& path) const;

protected:
    uint32_t* targetPixels(int& pitch) override;

private:
    OffscreenRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    SDL_Surface* surface_ = nullptr;
};

}  // namespace sdl
}  // namespace engine
