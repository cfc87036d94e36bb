#pragma once
/// What the engine asks of the platform beneath it: decoding images, writing PNG files, fonts,
/// pictures to draw into, and the audio device. The engine itself names no platform library;
/// one back end is installed per process at start-up (the SDL one: `engine::sdl::install()`
/// from engine/sdl/Backend.h). With none installed, images and fonts do not load (their
/// `create` functions return null), render textures cannot be made, and sound is silent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Bitmap.h"

namespace engine {

class AudioBackend;
class Renderer;

/// How much of each pixel one line of text covers (0 to 255), rows from the top: a view of
/// the back end's own picture of the glyphs, which it keeps alive, so nothing is copied.
struct GlyphCoverage {
    int width = 0, height = 0;
    int pitch = 0;                       // bytes from one row to the next
    int step = 1;                        // bytes from one pixel to the next
    const uint8_t* values = nullptr;     // the top-left pixel's coverage
    std::shared_ptr<const void> holder;  // keeps `values` alive

    bool empty() const { return !values || width <= 0 || height <= 0; }
    const uint8_t* row(int y) const { return values + static_cast<ptrdiff_t>(y) * pitch; }
    uint8_t at(int x, int y) const { return row(y)[static_cast<ptrdiff_t>(x) * step]; }
};

/// One TrueType font at one pixel size and outline width, opened by the back end and kept by it
/// (callers never delete it). The back end keeps the fonts used last, a few dozen: a font is
/// valid until more than that many others have been opened since, so callers use it at once and
/// open it again next time (a lookup) instead of keeping it.
class Font {
public:
    virtual ~Font() = default;
    /// Width in pixels of one line of UTF-8 text; 0 for an empty text or one that cannot be measured.
    virtual int measure(const std::string& text) const = 0;
    /// Pixels from one baseline to the next.
    virtual int lineSkip() const = 0;
    /// Pixels from the highest ascender to the lowest descender.
    virtual int height() const = 0;
    /// The pixels one line of text covers; empty when nothing renders.
    virtual GlyphCoverage render(const std::string& text) const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    /// Makes `backend` the one the engine uses (not owned; it must outlive every use); null
    /// removes it.
    static void install(Backend* backend);
    /// The installed back end, or null.
    static Backend* get();

    /// Decodes an image file (full path) into straight RGBA; false (and one log line) when it
    /// cannot. Images larger than any art (2048 pixels on a side) are refused.
    virtual bool loadImage(const std::string& fullPath, Bitmap& out) = 0;
    /// The same without the log line (why it failed goes to `error`): safe on any thread, for
    /// images decoded ahead on a worker.
    virtual bool decodeImage(const std::string& fullPath, Bitmap& out, std::string& error) = 0;
    /// A worker thread that called decodeImage is about to end: the back end lets go of what
    /// it keeps for that thread.
    virtual void endWorkerThread() {}
    /// Writes `bitmap` as a PNG at `path`, the rows reversed when `flipRows`, every pixel opaque
    /// unless `alpha`. A reader never sees a half-written file. False when it cannot be written.
    virtual bool savePNG(const Bitmap& bitmap, const std::string& path, bool flipRows, bool alpha) = 0;
    /// The font file at `fullPath` in `pixelSize` (rounded) with an outline of `outline`
    /// pixels, shared by every caller and valid as Font says; null when the file is not a font.
    virtual Font* openFont(const std::string& fullPath, float pixelSize, int outline) = 0;
    /// Starts reading the font file at `fullPath` on a thread of its own, so that the first
    /// openFont of it finds its bytes read; nothing when it is read or being read already.
    virtual void prefetchFont(const std::string& fullPath) { (void)fullPath; }
    /// A renderer that draws into a transparent picture of width x height pixels, one point a
    /// pixel with the origin at the bottom-left (render textures); null when it cannot be made.
    virtual std::unique_ptr<Renderer> createPictureRenderer(int width, int height) = 0;
    /// The audio device's back end; null when there is no device (the engine stays silent).
    virtual std::unique_ptr<AudioBackend> openAudio() = 0;
};

}  // namespace engine
