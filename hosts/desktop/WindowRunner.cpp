/*
 * Runs the application in a resizable SDL window and holds that window to the proportions it
 * opened with. runWindow() prepares SDL, creates the window and hands control to the engine's
 * loop, which calls back through hooks for stop requests, resizes and the back action. Each resize
 * reaches ShapedWindow, which compares the new box with the last one it accepted and corrects size
 * and position. Once the loop returns, the window is destroyed before the SDL subsystems are shut
 * down.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/Runtime.h"
#include "engine/sdl/WindowLoop.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/Termination.h"
#include "hosts/desktop/WindowShape.h"

namespace desktop {

namespace {

WindowBox usableBounds(int display) {
    SDL_Rect r;
    // An empty box means the bounds are unknown; callers test for a positive width before relying
    // on it.
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) return WindowBox{};
    return WindowBox{r.x, r.y, r.w, r.h};
}

// The room the window's content has on its display: the usable area less the window's frame
// (title bar and borders), when the window manager says how large that is.
WindowBox roomFor(SDL_Window* window) {
    WindowBox room = usableBounds(SDL_GetWindowDisplayIndex(window));
    int top = 0, left = 0, bottom = 0, right = 0;
    // A usable area of 1920x1040 at (0, 40) with a 30 pixel title bar and 1 pixel borders leaves
    // 1918x1009 at (1, 70). If the borders are unknown, the whole usable area counts as room.
    if (room.w > 0 && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        room.x += left, room.y += top;
        room.w -= left + right, room.h -= top + bottom;
    }
    return room;
}

WindowBox boxOf(SDL_Window* window) {
    WindowBox b;
    SDL_GetWindowPosition(window, &b.x, &b.y);
    SDL_GetWindowSize(window, &b.w, &b.h);
    return b;
}

// The window the user resizes keeps the phone's shape and stays on its display.
class ShapedWindow {
public:
    ShapedWindow(SDL_Window* window, float aspect) : window_(window), aspect_(aspect), last_(boxOf(window)) {
        // The largest window of that shape the display holds; the window manager may offer no
        // more.
        const WindowBox usable = roomFor(window);
        if (usable.w > 0 && usable.h > 0) {
            const WindowBox largest = keepShapeOnDisplay(WindowBox{0, 0, usable.w, usable.h}, WindowBox{}, aspect, usable);
            SDL_SetWindowMaximumSize(window, largest.w, largest.h);
        }
        // The aspect is width over height, so 0.5 gives a minimum of 240x480.
        SDL_SetWindowMinimumSize(window, 240, static_cast<int>(std::lround(240 / aspect)));
    }

    void resized() {
        const WindowBox now = boxOf(window_);
        // A maximized or fullscreen window keeps the size it was given, but its box is remembered
        // as the starting point for the next resize.
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) {
            last_ = now;
            return;
        }
        const WindowBox want = keepShapeOnDisplay(now, last_, aspect_, roomFor(window_));
        // One pixel of difference is tolerated, so rounding alone does not trigger another resize:
        // 400x801 stays when 400x800 is wanted.
        if (std::abs(want.w - now.w) > 1 || std::abs(want.h - now.h) > 1) SDL_SetWindowSize(window_, want.w, want.h);
        if (want.x != now.x || want.y != now.y) SDL_SetWindowPosition(window_, want.x, want.y);
        last_ = want;
    }

private:
    SDL_Window* window_;
    float aspect_;
    WindowBox last_;
};

}  // namespace

// Returns 0 after a run that could draw, and 1 if video setup, window creation or drawing failed.
int runWindow(const Options& options, engine::Application& app) {
    // Stops SDL from making mouse events out of touches and touches out of mouse events, so one
    // press is not reported twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "strandix: cannot open a window (%s); try --headless --script FILE\n", SDL_GetError());
        return 1;
    }
    app.initGLContextAttrs();
    // SDL reads the GL attributes when it creates the window, so they have to be applied before
    // that.
    engine::sdl::applyContextAttrs();
    int width = options.width, height = options.height;
    if (!options.sizeGiven) fitToDisplay(width, height, usableBounds(0));
    SDL_Window* window = SDL_CreateWindow("Strandix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "strandix: cannot open a window (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    engine::sdl::WindowLoop::Hooks hooks;
    hooks.stopRequested = &termination::stopRequested;
    // The casts matter: integer division would turn 400 by 800 into 0. The hook shares ownership
    // of the shape, whose raw window pointer stays valid until the loop has returned.
    auto shape = std::make_shared<ShapedWindow>(window, static_cast<float>(width) / static_cast<float>(height));
    hooks.resized = [shape] { shape->resized(); };
    hooks.back = &DesktopPanel::backOnFrontPanel;
    const bool drew = engine::sdl::runApplication(window, app, std::move(hooks), options.frames,
                                                  [&](engine::sdl::WindowRenderer& renderer) {
        if (options.shotFile.empty()) return;
        // Draw the final frame once more and read it back before it is presented.
        renderer.requestShot(options.shotFile);
        if (engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene()) renderer.renderScene(scene);
    });
    // The error is read before the teardown calls below, which could replace it.
    if (!drew) std::fprintf(stderr, "strandix: cannot draw into the window (%s)\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return drew ? 0 : 1;
}

}  // namespace desktop
