#pragma once
/// Textures: decoded images (straight RGBA), shared through the texture cache by path.
/// A texture holds its pixels on the CPU and uploads them lazily to whichever renderer draws it,
/// so textures work with no window at all (tests, headless runs).
#include <map>
#include <string>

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
    Size getContentSize() const;
    int getPixelsWide() const;
    int getPixelsHigh() const;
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
    const std::string& getPath() const { return path_; }

private:
    Texture2D() = default;
    Bitmap bitmap_;
    bool flippedY_ = false;
    unsigned generation_ = 0;
    std::string path_;
};

class TextureCache {
public:
    /// The texture for `path` (a package path): the cached one, or loaded and cached on first
    /// use. Null when it cannot be loaded (nothing is cached then).
    Texture2D* addImage(const std::string& path);
    Texture2D* getTextureForKey(const std::string& path) const;
    /// Drops every cached texture; sprites keep the textures they hold.
    void removeAllTextures();
    size_t size() const { return textures_.size(); }
    ~TextureCache();

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
