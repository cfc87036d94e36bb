// The browser build's program. main() makes the window (the page's canvas), launches the game
// and returns; from then on the page drives it: one frame per animation frame of the browser
// (strandix_web_frame), never a loop of its own, which would hang the page. The page script
// (hosts/web/page/strandix.js) also hands over what SDL does not: the back gesture, the page
// being hidden or closed, and when the saves must be written out.
//
// The game's files: the package is preloaded into /package; the saves live in /data, a folder
// the page mounts on the browser's IndexedDB and reads in before main() runs, and writes back
// (FS.syncfs) soon after every commit of the store and when the page is hidden.
#include <SDL.h>
#include <emscripten.h>

#include <memory>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/View.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/WindowLoop.h"
#include "engine/sdl/WindowRenderer.h"
#include "hosts/web/WebHost.h"
#include "platform/HostBridge.h"

namespace {

struct Game {
    SDL_Window* window = nullptr;
    std::unique_ptr<engine::sdl::WindowRenderer> renderer;
    std::unique_ptr<engine::sdl::WindowLoop> loop;
    bool leaving = false;  // the last back found nothing to go back to
};
Game* game = nullptr;

void quietLog(const char*) {}

void consoleLog(const char* line) { EM_ASM({ console.log(UTF8ToString($0)); }, line); }

}  // namespace

bool webInBackground() { return game && game->loop && game->loop->isInBackground(); }

extern "C" {

/// One frame of the game; 0 once it has ended (nothing more to draw).
EMSCRIPTEN_KEEPALIVE int strandix_web_frame() { return game && game->loop && game->loop->frame() ? 1 : 0; }

/// The back gesture: 1 when the game went back (closed a dialog, left a screen), 0 when there
/// is nothing to go back to (the home screen), where the page leaves instead.
EMSCRIPTEN_KEEPALIVE int strandix_web_back() {
    if (!game || !game->loop) return 0;
    game->leaving = false;
    game->loop->pressBack();
    return game->leaving ? 0 : 1;
}

/// The page was hidden (1) or shown again (0): the game goes to the background or comes back
/// at once, without waiting for a frame (a hidden page gets none).
EMSCRIPTEN_KEEPALIVE void strandix_web_page_hidden(int hidden) {
    if (!game || !game->loop) return;
    SDL_Event e{};
    e.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    game->loop->handle(e);
}

}  // extern "C"

int main() {
    engine::sdl::install();
    const bool verbose = EM_ASM_INT({ return Module.strandixVerbose ? 1 : 0; });
    engine::setLogSink(verbose ? &consoleLog : &quietLog);
    engine::Files::getInstance()->setPackageRoot("/package");
    engine::Files::getInstance()->setWritablePath("/data/");
    setHostBridge(std::make_unique<WebHost>());
    // Every commit of the store is written out to IndexedDB soon after (the page coalesces them).
    engine::Store::setCommitListener([] { EM_ASM({ if (Module.strandixSaveSoon) Module.strandixSaveSoon(); }); });

    // The canvas is sized by the page's script; SDL follows it (and the device's pixel ratio)
    // through every resize and turn of the phone. Keys are read from the whole page, so that
    // Escape goes back wherever the page was clicked.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        EM_ASM({ Module.strandixFailed(UTF8ToString($0)); }, SDL_GetError());
        return 1;
    }
    engine::Application* app = initApplicationInstance();
    app->initGLContextAttrs();
    engine::sdl::applyContextAttrs();
    game = new Game();
    game->window = SDL_CreateWindow("Strandix", 0, 0, 390, 844, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    game->renderer = game->window ? engine::sdl::WindowRenderer::create(game->window) : nullptr;
    if (!game->renderer) {
        EM_ASM({ Module.strandixFailed(UTF8ToString($0)); }, SDL_GetError());
        return 1;
    }
    int pw = 0, ph = 0;
    game->renderer->getOutputSize(&pw, &ph);
    engine::Runtime* rt = engine::Runtime::getInstance();
    rt->setView(std::make_unique<engine::View>(engine::Size(static_cast<float>(pw), static_cast<float>(ph))));
    // The canvas has devicePixelRatio pixels to a CSS pixel, and a CSS pixel is about 1/160 inch
    // on a phone or a tablet and 1/96 inch on a desktop screen (told apart by touch): the board
    // offers zoom where its cells come out small.
    rt->getView()->setDisplayDpi(static_cast<float>(EM_ASM_DOUBLE({
        const touch = navigator.maxTouchPoints > 0 || "ontouchstart" in window;
        return (window.devicePixelRatio || 1) * (touch ? 160 : 96);
    })));
    rt->setRenderer(game->renderer.get());
    if (!app->applicationDidFinishLaunching()) {
        EM_ASM({ Module.strandixFailed("the game did not start"); });
        return 1;
    }
    engine::sdl::WindowLoop::Hooks hooks;
    hooks.leave = [] {
        game->leaving = true;
        EM_ASM({ if (Module.strandixLeave) Module.strandixLeave(); });
        return true;  // the page goes on until the browser has left it
    };
    game->loop = std::make_unique<engine::sdl::WindowLoop>(game->window, *game->renderer, *app, std::move(hooks));
    EM_ASM({ Module.strandixStarted(); });
    return 0;
}
