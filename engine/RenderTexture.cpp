#include "engine/RenderTexture.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"
#include "engine/sdl/Image.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/RenderTargets.h"

namespace engine {

namespace {
sdl::OffscreenRenderer* targetOf(void* p) { return static_cast<sdl::OffscreenRenderer*>(p); }
}  // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format) {
    (void)format;  // RGBA8888 is the only format
    auto* rt = new RenderTexture();
    return makeAutoreleased(rt, rt->initWith(width, height));
}

bool RenderTexture::initWith(int width, int height) {
    if (!Node::init() || width <= 0 || height <= 0) return false;
    auto target = sdl::OffscreenRenderer::create(width, height);
    if (!target) {
        log("render texture: cannot make a %dx%d picture", width, height);
        return false;
    }
    target->setMapping(sdl::SdlRenderer::Mapping::PixelsYUp);
    target->setClearColor(Color4B(0, 0, 0, 0));
    texture_ = Texture2D::createWithSurface(sdl::createSurfaceRGBA(width, height));
    if (!texture_) return false;
    texture_->retain();
    texture_->setFlippedY(true);
    sprite_ = Sprite::createWithTexture(texture_);
    if (!sprite_) return false;
    sprite_->retain();
    sprite_->setRotationX(180.f);
    target_ = target.release();
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

RenderTexture::~RenderTexture() {
    if (target_) sdl::popRenderTarget(targetOf(target_));
    delete targetOf(target_);
    if (sprite_) sprite_->release();
    if (texture_) texture_->release();
}

void RenderTexture::begin() { beginWithClear(0.f, 0.f, 0.f, 0.f); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!target_) return;
    auto ch = [](float f) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(f, 0.f), 1.f) * 255.f)); };
    sdl::OffscreenRenderer* t = targetOf(target_);
    t->setClearColor(Color4B(ch(r), ch(g), ch(b), ch(a)));
    t->beginFrame();
    sdl::pushRenderTarget(t);
}

void RenderTexture::end() {
    if (!target_) return;
    sdl::OffscreenRenderer* t = targetOf(target_);
    sdl::popRenderTarget(t);
    t->endFrame();
    // The texture keeps its rows bottom-up (see the header), so copy the target reversed.
    SDL_Surface* copy = t->copyRGBA(true);
    SDL_Surface* dst = texture_->getSurface();
    if (copy && dst && copy->h == dst->h && copy->pitch == dst->pitch) {
        std::memcpy(dst->pixels, copy->pixels, static_cast<size_t>(dst->pitch) * dst->h);
        texture_->markDirty();
    }
    if (copy) SDL_FreeSurface(copy);
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format, bool alpha,
                               std::function<void(RenderTexture*, const std::string&)> callback) {
    (void)format;  // PNG is the only format
    // A plain file name inside the writable folder: no folders, no way out of it.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
        fileName == "." || fileName == "..") {
        log("render texture: refusing to save to \"%s\"", fileName.c_str());
        return false;
    }
    if (!texture_) return false;
    std::string full = Files::getInstance()->getWritablePath() + fileName;
    if (!sdl::savePNG(texture_->getSurface(), full, true, alpha)) return false;
    if (callback) {
        retain();  // kept alive until the callback has run
        Runtime::getInstance()->getScheduler()->performInMainThread([this, callback, full] {
            callback(this, full);
            release();
        });
    }
    return true;
}

}  // namespace engine
