#include "engine/Texture.h"

#include <SDL.h>

#include "engine/Files.h"
#include "engine/sdl/Image.h"

namespace engine {

Texture2D* Texture2D::createWithFile(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string full = Files::getInstance()->fullPathForFilename(path);
    if (!Files::getInstance()->isFileExist(full)) return nullptr;
    SDL_Surface* surface = sdl::loadImageRGBA(full);
    Texture2D* t = createWithSurface(surface);
    if (t) t->path_ = path;
    return t;
}

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
        surface = converted;
    }
    auto* t = new Texture2D();
    t->surface_ = surface;
    return makeAutoreleased(t, true);
}

Texture2D::~Texture2D() {
    if (surface_) SDL_FreeSurface(surface_);
}

Size Texture2D::getContentSize() const {
    return surface_ ? Size(static_cast<float>(surface_->w), static_cast<float>(surface_->h)) : Size::ZERO;
}

size_t Texture2D::getPixelBytes() const {
    return surface_ ? static_cast<size_t>(surface_->pitch) * static_cast<size_t>(surface_->h) : 0;
}

int Texture2D::getPixelsWide() const { return surface_ ? surface_->w : 0; }
int Texture2D::getPixelsHigh() const { return surface_ ? surface_->h : 0; }

Color4B Texture2D::getPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color4B(0, 0, 0, 0);
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// ---- cache -------------------------------------------------------------------------------------

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* t = getTextureForKey(path)) return t;
    if (auto k = keptByPath_.find(path); k != keptByPath_.end()) {
        Texture2D* t = k->second->texture;  // its reference passes to the cache
        keptBytes_ -= t->getPixelBytes();
        kept_.erase(k->second);
        keptByPath_.erase(k);
        textures_[path] = t;
        return t;
    }
    Texture2D* t = Texture2D::createWithFile(path);
    if (!t) return nullptr;
    t->retain();
    textures_[path] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    auto old = std::move(textures_);
    textures_.clear();
    for (auto& [path, t] : old) {
        // (A path is never both cached and kept: addImage takes a kept one back first.)
        keptByPath_[path] = kept_.insert(kept_.end(), Kept{path, t});
        keptBytes_ += t->getPixelBytes();
    }
    trimKept();
}

void TextureCache::trimKept() {
    while (!kept_.empty() && keptBytes_ > keptLimit_) {
        Texture2D* t = kept_.front().texture;
        keptBytes_ -= t->getPixelBytes();
        keptByPath_.erase(kept_.front().path);
        kept_.pop_front();
        t->release();
    }
}

void TextureCache::removeKeptImages() {
    const size_t limit = keptLimit_;
    keptLimit_ = 0;
    trimKept();
    keptLimit_ = limit;
}

void TextureCache::setKeptBytesLimit(size_t bytes) {
    keptLimit_ = bytes;
    trimKept();
}

TextureCache::~TextureCache() {
    removeAllTextures();
    removeKeptImages();
}

}  // namespace engine
