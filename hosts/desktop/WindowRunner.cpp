#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Runtime.h"
#include "engine/sdl/WindowLoop.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/Termination.h"

namespace desktop {

namespace {

// The default window shrinks, keeping its portrait shape, until it fits in nine tenths of the
// display's usable height (a laptop screen with a task bar is often under 800 pixels tall).
void fitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0 || usable.w <= 0) return;
    const float room = std::min(usable.h * 0.9f / height, usable.w * 0.9f / width);
    if (room >= 1.f) return;
    // Never 320 pixels wide or less: start-up picks the small-screen resources for such frames.
    width = std::max(330, static_cast<int>(std::lround(width * room)));
    height = std::max(488, static_cast<int>(std::lround(height * room)));
}

// A resized window keeps the phone's shape: it follows the width and derives the height.
void keepShape(SDL_Window* window, float aspect) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const int want = static_cast<int>(std::lround(w / aspect));
    if (std::abs(want - h) > 1 && !(SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED))
        SDL_SetWindowSize(window, w, want);
}

}  // namespace

int runWindow(const Options& options, engine::Application& app) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "strandix: cannot open a window (%s); try --headless --script FILE\n", SDL_GetError());
        return 1;
    }
    app.initGLContextAttrs();
    engine::sdl::applyContextAttrs();
    int width = options.width, height = options.height;
    if (!options.sizeGiven) fitToDisplay(width, height);
    SDL_Window* window = SDL_CreateWindow("Strandix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "strandix: cannot open a window (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    engine::sdl::WindowLoop::Hooks hooks;
    hooks.stopRequested = &termination::stopRequested;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    hooks.resized = [window, aspect] { keepShape(window, aspect); };
    hooks.back = &DesktopPanel::backOnFrontPanel;
    const bool drew = engine::sdl::runApplication(window, app, std::move(hooks), options.frames,
                                                  [&](engine::sdl::WindowRenderer& renderer) {
        if (options.shotFile.empty()) return;
        // Draw the final frame once more and read it back before it is presented.
        renderer.requestShot(options.shotFile);
        if (engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene()) renderer.renderScene(scene);
    });
    if (!drew) std::fprintf(stderr, "strandix: cannot draw into the window (%s)\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return drew ? 0 : 1;
}

}  // namespace desktop
