/*
 * Pairs an offscreen renderer from the back end with a CPU-side bitmap texture and a sprite that
 * shows it. Between begin and end the renderer sits on the shared target stack, where Node::visit
 * finds it; end then copies its pixels into the texture's bitmap. Saving reads that bitmap, so a
 * file holds what the last successful end copied, not drawing still in progress.
 */
#include "engine/RenderTexture.h"

#include <cmath>

#include "engine/Backend.h"
#include "engine/Files.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format) {
    (void)format;  // RGBA8888 is the only format
    auto* rt = new RenderTexture();
    return makeAutoreleased(rt, rt->initWith(width, height));
}

bool RenderTexture::initWith(int width, int height) {
    if (!Node::init() || width <= 0 || height <= 0) return false;
    Backend* backend = Backend::get();
    std::unique_ptr<Renderer> target = backend ? backend->createPictureRenderer(width, height) : nullptr;
    if (!target) {
        log("render texture: cannot make a %dx%d picture", width, height);
        return false;
    }
    texture_ = Texture2D::createWithBitmap(Bitmap(width, height));
    if (!texture_) return false;
    texture_->setFlippedY(true);
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!sprite_) return false;
    sprite_->setRotationX(180.f);
    // Stored only after every step that can fail, so a half-built object reaches the destructor
    // with no target to pop.
    target_ = std::move(target);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

RenderTexture::~RenderTexture() {
    // The stack holds raw pointers, so an open target must leave it before the renderer is
    // destroyed.
    if (target_) Renderer::popTarget(target_.get());
    target_.reset();
    sprite_.reset();
    texture_.reset();
}

void RenderTexture::begin() { beginWithClear(0.f, 0.f, 0.f, 0.f); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!target_) return;
    // Clamps to 0..1, then scales and rounds: 0.5 gives 127.5 and so 128, while 1.7 gives 255.
    auto ch = [](float f) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(f, 0.f), 1.f) * 255.f)); };
    // Must precede beginFrame, which clears to this colour.
    target_->setClearColor(Color4B(ch(r), ch(g), ch(b), ch(a)));
    target_->beginFrame();
    Renderer::pushTarget(target_.get());
}

void RenderTexture::end() {
    if (!target_) return;
    Renderer::popTarget(target_.get());
    target_->endFrame();
    // The texture keeps its rows bottom-up (see the header), so read the target reversed.
    Bitmap copy;
    Bitmap& dst = texture_->getBitmap();
    // If the read fails or the sizes differ, the texture keeps its previous picture.
    if (target_->readPixels(copy, true) && copy.width() == dst.width() && copy.height() == dst.height()) {
        dst = std::move(copy);
        texture_->markDirty();
    }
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
    Backend* backend = Backend::get();
    if (!backend || !backend->savePNG(texture_->getBitmap(), full, true, alpha)) return false;
    if (callback) {
        // Balanced by the release inside the queued function. That release may delete this object,
        // so it has to stay the last statement there.
        retain();  // kept alive until the callback has run
        Runtime::getInstance()->getScheduler()->performInMainThread([this, callback, full] {
            callback(this, full);
            release();
        });
    }
    return true;
}

}  // namespace engine
