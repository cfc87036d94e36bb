// SDL_main: where SDL's activity starts the game, on the thread it makes for it. The game runs
// in the run loop every SDL host shares (engine/sdl/WindowLoop.h); what is Android's alone is
// here: the back button handed to the game, a window that is the whole screen, and where the
// package and the writable folder are.
//
// Arguments (SDL's activity passes the strings its getArguments() returns):
//   --package DIR   a folder holding the application package as files (default: none, the
//                   package is the APK's assets, read in place through SDL's file access)
//   --data DIR      the writable folder for the store and snapshots (default: the app's folder)
#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/WindowLoop.h"
#include "hosts/android/JniGlue.h"
#include "platform/HostBridge.h"

namespace {

std::string appFolder() {
    char* path = SDL_GetPrefPath("strandix", "strandix");  // the app's internal storage on a phone
    std::string folder = path ? path : "./";
    SDL_free(path);
    return folder;
}

}  // namespace

int SDL_main(int argc, char* argv[]) {
    std::string package, data;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--package") == 0) package = argv[i + 1];
        else if (std::strcmp(argv[i], "--data") == 0) data = argv[i + 1];
    }
    // The back button reaches the game as SDLK_AC_BACK instead of finishing the activity: the
    // game goes back a screen, and ends (the activity with it) only from the home screen.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        androidglue::systemLog("strandix", std::string("cannot start the video: ") + SDL_GetError());
        return 1;
    }
    const std::string folder = appFolder();
    engine::Files* files = engine::Files::getInstance();
    files->setPackageRoot(package);  // "" (no --package): the APK's assets, through SDL's file access
    files->setWritablePath(data.empty() ? folder : data);

    engine::Application* app = initApplicationInstance();
    app->initGLContextAttrs();
    engine::sdl::applyContextAttrs();
    int status = 0;
    SDL_Window* window =
        SDL_CreateWindow("Strandix", 0, 0, 0, 0, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window || !engine::sdl::runApplication(window, *app)) {
        androidglue::systemLog("strandix", std::string("cannot draw on the screen: ") + SDL_GetError());
        status = 1;
    }
    if (window) SDL_DestroyWindow(window);
    engine::Store::getInstance()->close();
    engine::sdl::closeAllFonts();
    SDL_Quit();  // SDL's activity may start the game again in this process
    return status;
}
