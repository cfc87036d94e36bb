#include "engine/Texture.h"

#include "engine/Backend.h"
#include "engine/Files.h"

namespace engine {

Texture2D* Texture2D::createWithFile(const std::string& path) {
    if (path.empty()) return nullptr;
    Backend* backend = Backend::get();
    if (!backend) return nullptr;
    std::string full = Files::getInstance()->fullPathForFilename(path);
    if (!Files::getInstance()->isFileExist(full)) return nullptr;
    Bitmap bitmap;
    if (!backend->loadImage(full, bitmap)) return nullptr;
    Texture2D* t = createWithBitmap(std::move(bitmap));
    if (t) t->path_ = path;
    return t;
}

Texture2D* Texture2D::createWithBitmap(Bitmap bitmap) {
    if (bitmap.empty()) return nullptr;
    auto* t = new Texture2D();
    t->bitmap_ = std::move(bitmap);
    return makeAutoreleased(t, true);
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(bitmap_.width()), static_cast<float>(bitmap_.height()));
}

int Texture2D::getPixelsWide() const { return bitmap_.width(); }
int Texture2D::getPixelsHigh() const { return bitmap_.height(); }

Color4B Texture2D::getPixel(int x, int y) const { return bitmap_.pixel(x, y); }

// ---- cache -------------------------------------------------------------------------------------

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* t = getTextureForKey(path)) return t;
    Texture2D* t = Texture2D::createWithFile(path);
    if (t) textures_.emplace(path, t);
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    // Emptied before any texture goes: a texture's destruction must find the cache consistent.
    auto old = std::move(textures_);
    textures_.clear();
}

TextureCache::~TextureCache() { removeAllTextures(); }

}  // namespace engine
