#pragma once
/// The renderer drawing into an SDL window (hardware accelerated when available, software
/// otherwise); endFrame presents.
#include <memory>
#include <string>

#include "engine/sdl/SdlRenderer.h"

struct SDL_Window;

namespace engine {
namespace sdl {

class WindowRenderer : public SdlRenderer {
public:
    /// A renderer for `window` (not owned); null when SDL cannot make one.
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window);
    /// Picks up the window's current drawable size.
    void beginFrame() override;
    void endFrame() override;
    /// The drawable size in pixels (may exceed the window size on high-density screens).
    void getOutputSize(int* width, int* height) const;
    /// Reads back what the last frame drew and writes it as a PNG (before presenting).
    bool savePNG(const std::string& path);
    /// Read the last frame into a PNG when the frame ends, once.
    void requestShot(const std::string& path) { pendingShot_ = path; }
    const char* getName() const;

private:
    explicit WindowRenderer(SDL_Renderer* renderer, int w, int h) : SdlRenderer(renderer, w, h) {}
    std::string pendingShot_;
};

}  // namespace sdl
}  // namespace engine
