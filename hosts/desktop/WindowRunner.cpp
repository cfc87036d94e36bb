#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/Runtime.h"
#include "engine/View.h"
#include "engine/sdl/WindowRenderer.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/Termination.h"
#include "hosts/desktop/TouchInput.h"

namespace desktop {

using engine::Runtime;
using engine::Vec2;

namespace {

// The render surface attributes the application asked for, for renderers that make a GL context.
void applyContextAttrs() {
    engine::ContextAttrs a = engine::View::getContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
}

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

class WindowLoop {
public:
    WindowLoop(SDL_Window* window, engine::sdl::WindowRenderer& renderer, engine::Application& app, float aspect)
        : window_(window), renderer_(renderer), app_(app), aspect_(aspect) {}

    void run(int maxFrames) {
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        int frames = 0;
        while (running_ && !termination::stopRequested()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            if (!running_) break;
            Uint64 now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>(now - last) / static_cast<float>(freq);
            last = now;
            // A stall (a dragged window, a debugger) must not fast-forward the game.
            Runtime::getInstance()->mainLoop(std::min(dt, 0.1f));
            if (maxFrames > 0 && ++frames >= maxFrames) break;
            float interval = Runtime::getInstance()->getAnimationInterval();
            if (background_) interval = std::max(interval, 0.1f);  // idle while hidden
            float spent = static_cast<float>(SDL_GetPerformanceCounter() - now) / static_cast<float>(freq);
            if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.f));
        }
    }

private:
    // Window coordinates (points) → renderer pixels.
    Vec2 toPixel(float x, float y) const {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        renderer_.getOutputSize(&pw, &ph);
        return Vec2(x * pw / std::max(1, ww), y * ph / std::max(1, wh));
    }

    void goBackground() {
        if (background_) return;
        background_ = true;
        touches_.cancelAll();
        app_.applicationDidEnterBackground();
    }

    void goForeground() {
        if (!background_) return;
        background_ = false;
        app_.applicationWillEnterForeground();
    }

    void resized() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // Keep the phone's shape: follow the width and derive the height.
        int want = static_cast<int>(std::lround(w / aspect_));
        if (std::abs(want - h) > 1 && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
            SDL_SetWindowSize(window_, w, want);
        }
        int pw = 0, ph = 0;
        renderer_.getOutputSize(&pw, &ph);
        if (engine::View* view = Runtime::getInstance()->getView())
            if (pw > 0 && ph > 0) view->setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                goBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                goForeground();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The GPU lost its textures: upload them again on their next draw.
                renderer_.releaseUploads();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        goBackground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        goForeground();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        resized();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        running_ = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    touches_.down(kMouse, toPixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                    touches_.move(kMouse, toPixel(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    touches_.up(kMouse, toPixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int pw = 0, ph = 0;
                renderer_.getOutputSize(&pw, &ph);
                Vec2 p(e.tfinger.x * pw, e.tfinger.y * ph);
                int id = fingerId(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) touches_.down(id, p);
                if (e.type == SDL_FINGERMOTION) touches_.move(id, p);
                if (e.type == SDL_FINGERUP) touches_.up(id, p);
                break;
            }
            default:
                break;
        }
    }

    // Small, stable touch ids for SDL's finger ids (the mouse is id 0).
    int fingerId(SDL_FingerID f) {
        for (size_t i = 0; i < fingers_.size(); ++i)
            if (fingers_[i] == f) return static_cast<int>(i) + 1;
        fingers_.push_back(f);
        return static_cast<int>(fingers_.size());
    }

    static constexpr int kMouse = 0;
    SDL_Window* window_;
    engine::sdl::WindowRenderer& renderer_;
    engine::Application& app_;
    float aspect_;
    TouchInput touches_;
    std::vector<SDL_FingerID> fingers_;
    bool running_ = true;
    bool background_ = false;
};

}  // namespace

int runWindow(const Options& options, engine::Application& app) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "strandix: cannot open a window (%s); try --headless --script FILE\n", SDL_GetError());
        return 1;
    }
    app.initGLContextAttrs();
    applyContextAttrs();
    int width = options.width, height = options.height;
    if (!options.sizeGiven) fitToDisplay(width, height);
    SDL_Window* window = SDL_CreateWindow("Strandix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "strandix: cannot open a window (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    int status = 0;
    {
        auto renderer = engine::sdl::WindowRenderer::create(window);
        if (!renderer) {
            std::fprintf(stderr, "strandix: cannot draw into the window (%s)\n", SDL_GetError());
            status = 1;
        } else {
            int pw = 0, ph = 0;
            renderer->getOutputSize(&pw, &ph);
            engine::log("window: %dx%d pixels, drawn by the %s renderer", pw, ph, renderer->getName());
            Runtime* rt = Runtime::getInstance();
            rt->setView(std::make_unique<engine::View>(engine::Size(static_cast<float>(pw), static_cast<float>(ph))));
            rt->setRenderer(renderer.get());
            if (app.applicationDidFinishLaunching()) {
                WindowLoop loop(window, *renderer, app, static_cast<float>(width) / static_cast<float>(height));
                loop.run(options.frames);
                if (!options.shotFile.empty()) {
                    // Draw the final frame once more and read it back before it is presented.
                    renderer->requestShot(options.shotFile);
                    if (rt->getRunningScene()) renderer->renderScene(rt->getRunningScene());
                }
            }
            rt->reset();
            rt->setRenderer(nullptr);
        }
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return status;
}

}  // namespace desktop
