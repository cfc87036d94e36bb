#pragma once
// What a test that opens the game's window under Xvfb puts in front of its command.
#include <string>

namespace testenv {

/// The environment of a window run: SDL's real video driver instead of the suite's dummy one,
/// and, in the sanitizer build, a leak check that leaves out what D-Bus keeps past exit
/// (tests/support/window-leaks.supp). The sanitizer build draws the window in software, without
/// GL: Mesa's GL driver keeps allocations past exit as well, and it is unloaded before the leak
/// report is made, so no suppression can name it. The plain build keeps the GL path.
inline std::string windowRunEnvironment() {
    std::string env = "env -u SDL_VIDEODRIVER";
#if defined(__SANITIZE_ADDRESS__)
    env += " SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 LSAN_OPTIONS=suppressions=" STRANDIX_SOURCE_DIR
           "/tests/support/window-leaks.supp";
#endif
    return env;
}

}  // namespace testenv
