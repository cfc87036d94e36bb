#pragma once
/// Textures: decoded images (straight RGBA), shared through the texture cache by path.
/// A texture holds its pixels on the CPU and uploads them lazily to whichever renderer draws it,
/// so textures work with no window at all (tests, headless runs).
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    /// Decodes an image file of the package (PNG and the other formats the back end reads);
    /// null when the file is missing or not a decodable image. Autoreleased.
    static Texture2D* createWithFile(const std::string& path);
    /// A texture showing `bitmap`. Autoreleased; null for an empty bitmap.
    static Texture2D* createWithBitmap(Bitmap bitmap);

    /// Size in points (1 point = 1 pixel).
    Size getContentSize() const {
        return Size(static_cast<float>(bitmap_.width()), static_cast<float>(bitmap_.height()));
    }
    int getPixelsWide() const { return bitmap_.width(); }
    int getPixelsHigh() const { return bitmap_.height(); }
    /// The decoded pixels. Whoever changes them calls markDirty().
    const Bitmap& getBitmap() const { return bitmap_; }
    Bitmap& getBitmap() { return bitmap_; }
    /// True for textures whose rows are stored bottom-up (render-texture results); a sprite
    /// showing such a texture appears upside down unless it is flipped.
    bool isFlippedY() const { return flippedY_; }
    void setFlippedY(bool f) { flippedY_ = f; }
    /// Bumped whenever the pixels change, so renderers re-upload.
    unsigned getGeneration() const { return generation_; }
    void markDirty() { ++generation_; }
    /// Reads one pixel (for tests); transparent black outside.
    Color4B getPixel(int x, int y) const;
    /// Bytes of decoded pixels the texture holds.
    size_t getPixelBytes() const;
    const std::string& getPath() const { return path_; }
    /// A number no other texture of the process has had (an address is used again once its
    /// texture is gone): with the generation, it names exactly the pixels the texture holds.
    uint64_t getSerial() const { return serial_; }

private:
    friend class TextureCache;  // names the textures it makes from preloaded images
    Texture2D();
    Bitmap bitmap_;
    bool flippedY_ = false;
    unsigned generation_ = 0;
    uint64_t serial_;
    std::string path_;
};

class ImagePreloader;

/// Textures by package path. Emptying the cache (every screen does when it goes) does not
/// throw the decoded images away at once: the most recently dropped ones are kept, up to a
/// bound in bytes, and a later `addImage` of the same path takes its texture back without
/// reading and decoding the file again (a 800 x 1200 background costs some 10 ms to decode).
/// Images can also be decoded ahead, on a worker thread (`preloadImages`); everything else
/// happens on the main thread.
class TextureCache {
public:
    TextureCache();
    /// The texture for `path` (a package path): the cached one, a kept one taken back, a
    /// preloaded one, or loaded and cached on first use. Null when it cannot be loaded (nothing
    /// is cached then).
    Texture2D* addImage(const std::string& path);
    /// Starts decoding the image files `paths` (package paths), in this order, on a worker
    /// thread, so that a later addImage finds them decoded: it takes a finished image, waits
    /// for the one under way, and loads itself one the worker has not come to yet. Paths cached,
    /// kept or queued already are skipped; the worker stops before its images would pass the
    /// kept images' bound. A file the worker cannot decode is left to addImage (which logs).
    void preloadImages(const std::vector<std::string>& paths);
    /// Images decoded ahead and not taken yet (finished or under way).
    size_t getPreloadedCount() const;
    /// The cached texture for `path`; null when it is not in the cache (kept ones are not).
    Texture2D* getTextureForKey(const std::string& path) const;
    /// Empties the cache; sprites keep the textures they hold, and the images stay kept within
    /// the bound (the least recently dropped go first).
    void removeAllTextures();
    /// Lets go of every kept image as well, and of the preloaded ones (a decode under way is
    /// waited for; the queue is dropped).
    void removeKeptImages();
    /// The most bytes of pixels kept images may hold; 0 keeps none. Default 32 MiB (the whole
    /// art of the game is about 24 MB decoded).
    void setKeptBytesLimit(size_t bytes);
    size_t getKeptBytes() const { return keptBytes_; }
    size_t getKeptCount() const { return kept_.size(); }
    size_t size() const { return textures_.size(); }
    ~TextureCache();

private:
    struct Kept {
        std::string path;
        RefPtr<Texture2D> texture;
    };
    void trimKept();
    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::list<Kept> kept_;  // least recently dropped first
    std::map<std::string, std::list<Kept>::iterator> keptByPath_;
    size_t keptBytes_ = 0;
    size_t keptLimit_ = 32u << 20;
    std::unique_ptr<ImagePreloader> preloader_;
};

}  // namespace engine
