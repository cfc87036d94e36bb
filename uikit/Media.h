#pragma once
/// The one place where an image file becomes a texture: every image is decoded once and shared
/// through the engine's texture cache.
#include <string>

#include "engine/Texture.h"

class Media {
public:
    /// The texture of the package image `path` (with extension): the cached one, or loaded and
    /// cached on first use. Owned by the texture cache. Null when the file cannot be loaded.
    static engine::Texture2D* getImgText(const std::string& path);
    /// Starts decoding, on the engine's worker, every image of the package's art folders ("ui",
    /// then "flow") and "blank.png", so that a screen, a board or a dialog shown for the first
    /// time finds its pictures decoded (a background alone takes some 10 ms to decode). The
    /// pictures the screen `firstScreen` (a child of config.ui, e.g. "home") names come first.
    static void preloadArt(const std::string& firstScreen = "");
    /// Starts reading every font file the configuration names (its "font_file" entries), each on
    /// a thread of its own, so that the first screen showing a font finds the file read.
    static void preloadFonts();
};
