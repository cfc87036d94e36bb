#pragma once
/// The run loop of every host whose window is SDL's: the desktop window, and SDL's port to
/// phones, whose activity calls SDL_main on a thread of its own. The host makes the window, the
/// renderer and the view, launches the application, then runs this loop; what only one host
/// needs comes in through `Hooks`.
///
/// A frame: every pending SDL event is handled, then the runtime advances by the real time
/// since the last frame (at most 0.1 s, so that a stall does not fast-forward the game) and
/// draws; the loop then sleeps for the rest of the runtime's frame interval (0.1 s at least
/// while in the background).
///
/// The events:
/// - the left mouse button and fingers become touches (in the renderer's pixels), each finger
///   a touch of its own id while it is down;
/// - the phone's will-enter-background and did-enter-foreground, and the window losing or
///   regaining focus, being minimised or restored, hidden or shown, go to the application's
///   background and foreground calls, once each way (touches still down are cancelled first);
/// - low memory empties the texture cache and the renderer's uploaded copies (they are made
///   again when next drawn);
/// - terminating (the system ends the app) closes the store and ends the loop;
/// - the back key (the phone's back button, SDLK_AC_BACK; Esc on a keyboard) goes back as the
///   screen's own back button does (Application::applicationDidPressBack); where there is
///   nothing to go back to, the loop ends (the game leaves);
/// - quit and closing the window end the loop;
/// - a size change makes the view follow the renderer's drawable size; a render device reset
///   uploads every texture again.
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/Application.h"
#include "engine/TouchInput.h"
#include "engine/sdl/WindowRenderer.h"

namespace engine::sdl {

class WindowLoop {
public:
    /// What one host adds to the loop; each may be empty.
    struct Hooks {
        /// Asked at every frame boundary; true ends the loop (the desktop's signals).
        std::function<bool()> stopRequested;
        /// The back key, before the application hears it: true when the host took it (the
        /// desktop closes its own panels this way).
        std::function<bool()> back;
        /// The window's size changed, before the view follows it (the desktop keeps the phone's
        /// shape here).
        std::function<void()> resized;
        /// The back key where there is nothing to go back to: true when the host leaves in its
        /// own way and the loop goes on (the browser goes back a page); empty or false ends
        /// the loop.
        std::function<bool()> leave;
    };

    /// A loop over `window` drawn by `renderer` (neither owned), calling `app`.
    WindowLoop(SDL_Window* window, WindowRenderer& renderer, Application& app, Hooks hooks = {});

    /// Runs frames until the loop ends, or `maxFrames` frames when it is more than 0.
    void run(int maxFrames = 0);
    /// One frame of the loop, without the wait after it: for hosts whose own loop calls it (the
    /// browser's frame callback). False once the loop has ended (the frame was not run).
    bool frame();
    /// Handles one event as the loop does.
    void handle(const SDL_Event& e);
    /// The back key, as from the keyboard (for a host whose back gesture SDL does not see).
    void pressBack() { back(); }
    /// False once the loop has ended (quit, window closed, terminating, back on the first screen).
    bool isRunning() const { return running_; }
    /// Between the application's background call and its foreground call.
    bool isInBackground() const { return background_; }

private:
    Vec2 toPixel(float x, float y) const;
    void goBackground();
    void goForeground();
    void resized();
    void back();
    void terminating();
    void lowMemory();
    int fingerId(SDL_FingerID f);
    void releaseFinger(SDL_FingerID f);

    static constexpr int kMouse = 0;
    static constexpr SDL_FingerID kNoFinger = -1;  // a free slot of fingers_
    SDL_Window* window_;
    WindowRenderer& renderer_;
    Application& app_;
    Hooks hooks_;
    TouchInput touches_;
    std::vector<SDL_FingerID> fingers_;
    bool running_ = true;
    bool background_ = false;
    Uint64 lastFrame_ = 0;  // performance counter at the last frame (0: none yet)
};

/// Hands the application's render surface attributes (View::getContextAttrs) to SDL, for
/// renderers that make a GL context: before the window is made.
void applyContextAttrs();

/// The pixels per inch of the display `window` is on (SDL_GetDisplayDPI), 0 when SDL cannot tell.
float displayDpi(SDL_Window* window);

/// Everything after the host made `window` (its video started, applyContextAttrs called): makes
/// the renderer and the view of the window's drawable size, launches `app`, runs the loop (with
/// `hooks`, for `maxFrames` frames when more than 0), hands the renderer to `atEnd` while the
/// last scene is still on (the desktop's --shot), and tears the runtime down. False when
/// nothing can draw into the window (SDL_GetError says why); then nothing was launched.
bool runApplication(SDL_Window* window, Application& app, WindowLoop::Hooks hooks = {}, int maxFrames = 0,
                    const std::function<void(WindowRenderer&)>& atEnd = nullptr);

}  // namespace engine::sdl
