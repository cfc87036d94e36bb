#pragma once
/// What the UI kit needs from the application above it: the layout scale factor F (every
/// configured length, offset and animation scale is multiplied by it), the image-name suffix of
/// a toggle kind ("sound" gives "_on.png" or "_off.png"), and the way a button's click sound is
/// played. The application installs its hooks when its navigator is made (app/Linker.cpp);
/// without them F is 1, no image has a suffix and clicks are silent.
#include <functional>
#include <string>

#include "engine/Types.h"

struct UiHost {
    std::function<float()> layoutScale;
    std::function<std::string(const std::string& kind)> imageSuffix;
    std::function<void(const std::string& sound)> playSound;

    /// Replaces the installed hooks (an empty hook falls back as above).
    static void install(UiHost host);

    /// F: the one accessor of the layout scale factor; 1 while none is set (0 or no hook).
    static float scale();
    /// The engine's visible size multiplied in both dimensions by F (design points).
    static engine::Size winSize();
    /// The suffix of `kind`; empty for kinds without one.
    static std::string suffix(const std::string& kind);
    /// Plays "sounds/<sound>.mp3" as the application plays sounds.
    static void play(const std::string& sound);
};
