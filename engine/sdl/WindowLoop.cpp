/*
 * Drives a game in an SDL window. run() paces the frames, frame() drains SDL's queue through
 * handle() and then advances the runtime, and handle() turns events into touches or calls to the
 * private methods. Events end the loop by clearing running_, which frame() tests again after the
 * queue, so no game step follows the event that stopped it. runApplication() builds the renderer
 * and view around all this and takes them down again.
 */
#include "engine/sdl/WindowLoop.h"

#include <algorithm>
#include <memory>

#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/View.h"

namespace engine::sdl {

WindowLoop::WindowLoop(SDL_Window* window, WindowRenderer& renderer, Application& app, Hooks hooks)
    : window_(window), renderer_(renderer), app_(app), hooks_(std::move(hooks)) {}

void WindowLoop::run(int maxFrames) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    int frames = 0;
    while (running_) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!frame()) break;
        if (maxFrames > 0 && ++frames >= maxFrames) break;
        float interval = Runtime::getInstance()->getAnimationInterval();
        if (background_) interval = std::max(interval, 0.1f);  // idle while hidden
        // Counter ticks over ticks per second give seconds. With an interval of 0.02 and 0.0075
        // spent, the wait is 12 ms. A frame that overran skips it, as a negative wait would not
        // fit SDL_Delay's unsigned argument.
        const float spent = static_cast<float>(SDL_GetPerformanceCounter() - start) / static_cast<float>(freq);
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.f));
    }
}

bool WindowLoop::frame() {
    if (hooks_.stopRequested && hooks_.stopRequested()) running_ = false;
    SDL_Event e;
    while (running_ && SDL_PollEvent(&e)) handle(e);
    if (!running_) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    // The first frame gets a dt of 0 instead of the counter's whole value.
    if (lastFrame_ == 0) lastFrame_ = now;
    const float dt = static_cast<float>(now - lastFrame_) / static_cast<float>(SDL_GetPerformanceFrequency());
    // Time cut by the cap below is dropped, not made up later: after a 2 s stall the game advances
    // 0.1 s and the next frame measures from here.
    lastFrame_ = now;
    // A stall (a dragged window, a debugger, a hidden tab) must not fast-forward the game.
    Runtime::getInstance()->mainLoop(std::min(dt, 0.1f));
    return true;
}

Vec2 WindowLoop::toPixel(float x, float y) const {
    // Window coordinates (points) → renderer pixels.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    renderer_.getOutputSize(&pw, &ph);
    // In an 800 by 600 window with 1600 by 1200 pixels, the point (100, 50) becomes (200, 100).
    // The float operand keeps the ratio from being truncated, and max() avoids dividing by a
    // window size of 0.
    return Vec2(x * pw / std::max(1, ww), y * ph / std::max(1, wh));
}

void WindowLoop::goBackground() {
    // Minimising a window can bring several of these events in a row; only the first one gets past
    // this.
    if (background_) return;
    background_ = true;
    touches_.cancelAll();
    app_.applicationDidEnterBackground();
}

void WindowLoop::goForeground() {
    if (!background_) return;
    background_ = false;
    app_.applicationWillEnterForeground();
}

void WindowLoop::resized() {
    // The host may change the window's size here, so the drawable size is read only afterwards.
    if (hooks_.resized) hooks_.resized();
    int pw = 0, ph = 0;
    renderer_.getOutputSize(&pw, &ph);
    if (View* view = Runtime::getInstance()->getView())
        if (pw > 0 && ph > 0) view->setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
}

void WindowLoop::back() {
    if (hooks_.back && hooks_.back()) return;
    touches_.cancelAll();  // a finger on the screen that goes away belongs to nothing any more
    // The leave hook is asked only if the application had nothing to go back to. The loop ends
    // when both decline, and an empty hook counts as declining.
    if (!app_.applicationDidPressBack() && !(hooks_.leave && hooks_.leave())) running_ = false;
}

void WindowLoop::terminating() {
    // The system is ending the app (and may not wait for the loop): what is stored is made safe
    // now, with the store's own close.
    Store::getInstance()->close();
    running_ = false;
}

void WindowLoop::lowMemory() {
    // Sprites keep the textures they show; what only the cache holds goes, and so do the
    // renderer's copies, which are made again when next drawn.
    Runtime::getInstance()->getTextureCache()->removeAllTextures();
    renderer_.releaseUploads();
}

void WindowLoop::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_APP_TERMINATING:
            terminating();
            break;
        case SDL_APP_LOWMEMORY:
            lowMemory();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            goBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            goForeground();
            break;
        case SDL_KEYDOWN:
            // Holding the key sends repeats, which would otherwise go back several times for one
            // press.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE)) back();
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
            // SDL can also report a finger as a mouse; without the SDL_TOUCH_MOUSEID test one
            // finger would land twice, under its own id and as kMouse.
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
            // SDL gives finger positions as fractions of the window, so they scale by the output
            // size directly: 0.5 across 1080 pixels is 540.
            const Vec2 p(e.tfinger.x * pw, e.tfinger.y * ph);
            const int id = fingerId(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) touches_.down(id, p);
            if (e.type == SDL_FINGERMOTION) touches_.move(id, p);
            if (e.type == SDL_FINGERUP) {
                touches_.up(id, p);
                // Released only after up(), which still needs the id that down() was given.
                releaseFinger(e.tfinger.fingerId);
            }
            break;
        }
        default:
            break;
    }
}

// Small touch ids for SDL's finger ids (the mouse is id 0): a finger keeps its id while it is
// down; a lifted finger's id goes to the next finger that lands.
int WindowLoop::fingerId(SDL_FingerID f) {
    // The whole list is searched before a free slot is taken: with slot 0 free and this finger in
    // slot 1, stopping at the free one would give it id 1 in place of its 2.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == f) return static_cast<int>(i) + 1;
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] != kNoFinger) continue;
        fingers_[i] = f;
        return static_cast<int>(i) + 1;
    }
    fingers_.push_back(f);
    return static_cast<int>(fingers_.size());
}

void WindowLoop::releaseFinger(SDL_FingerID f) {
    // The slot is emptied and not erased, as erasing would shift the later fingers and change
    // their ids in mid-touch.
    for (SDL_FingerID& slot : fingers_)
        if (slot == f) slot = kNoFinger;
}

float displayDpi(SDL_Window* window) {
    float diagonal = 0.f;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.f;
    // The window's drawable pixels can be denser than the desktop's points (a high-DPI screen):
    // SDL reports the display's own pixels, which are the drawable's.
    return diagonal;
}

void applyContextAttrs() {
    const ContextAttrs a = View::getContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
}

bool runApplication(SDL_Window* window, Application& app, WindowLoop::Hooks hooks, int maxFrames,
                    const std::function<void(WindowRenderer&)>& atEnd) {
    auto renderer = WindowRenderer::create(window);
    if (!renderer) return false;
    int pw = 0, ph = 0;
    renderer->getOutputSize(&pw, &ph);
    log("window: %dx%d pixels, drawn by the %s renderer", pw, ph, renderer->getName());
    Runtime* rt = Runtime::getInstance();
    rt->setView(std::make_unique<View>(Size(static_cast<float>(pw), static_cast<float>(ph))));
    rt->getView()->setDisplayDpi(displayDpi(window));
    // The runtime gets a bare pointer; the local unique_ptr stays the owner until this function
    // returns.
    rt->setRenderer(renderer.get());
    // A launch that fails skips the loop and atEnd, yet the teardown below still runs and the
    // result is true.
    if (app.applicationDidFinishLaunching()) {
        WindowLoop loop(window, *renderer, app, std::move(hooks));
        loop.run(maxFrames);
        if (atEnd) atEnd(*renderer);
    }
    rt->reset();
    // Cleared before the renderer is destroyed on return, so the runtime is not left pointing at
    // it; reset() comes first, while the renderer is still set.
    rt->setRenderer(nullptr);
    return true;
}

}  // namespace engine::sdl
