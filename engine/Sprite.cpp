/*
 * Builds sprites and turns their texture rectangle into a textured quad for the renderer. Each
 * factory allocates a sprite and passes its init result to makeAutoreleased. File and
 * whole-texture inits funnel into the one taking a rectangle, which sets the texture and then the
 * rectangle. Drawing reads only that stored state, the colour and the blend mode.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/Runtime.h"

namespace engine {

Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return makeAutoreleased(s, s->init());
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    return makeAutoreleased(s, s->initWithFile(file));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    return makeAutoreleased(s, s->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new Sprite();
    return makeAutoreleased(s, s->initWithTexture(texture, rect));
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = Runtime::getInstance()->getTextureCache()->addImage(file);
    return t && initWithTexture(t);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size s = texture->getContentSize();
    return initWithTexture(texture, Rect(0.f, 0.f, s.width, s.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !Node::init()) return false;
    // The texture goes first: with the rectangle still zero-sized, setTexture selects the whole
    // image, and the next call then overrides that with `rect`.
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    // Null is accepted: the old rectangle and content size stay, and draw() emits nothing until a
    // texture is set again.
    texture_ = texture;
    // A sprite that showed nothing so far shows the whole new texture.
    if (texture_ && textureRect_.size == Size::ZERO) {
        Size s = texture_->getContentSize();
        setTextureRect(Rect(0.f, 0.f, s.width, s.height));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (!texture_ || textureRect_.size.width <= 0.f || textureRect_.size.height <= 0.f) return;
    float tw = static_cast<float>(texture_->getPixelsWide());
    float th = static_cast<float>(texture_->getPixelsHigh());
    if (tw <= 0.f || th <= 0.f) return;
    const Rect& r = textureRect_;
    float u0 = r.getMinX() / tw, u1 = r.getMaxX() / tw;
    float v0 = r.getMinY() / th, v1 = r.getMaxY() / th;  // v0 = top of the rectangle
    float w = r.size.width, h = r.size.height;
    // Rounds to nearest: opacity 0.5 gives 127.5 + 0.5 = 128, while 0.001 gives 0 and the quad is
    // skipped.
    auto alpha = static_cast<uint8_t>(opacity * 255.f + 0.5f);
    if (alpha == 0) return;
    Color4B c(color_.r, color_.g, color_.b, alpha);
    // Local y runs up but texture y runs down, so the bottom corners take v1. A 64-high rectangle
    // at y 0 in a 128-pixel texture has v0 = 0 and v1 = 0.5.
    std::vector<Vertex> quad = {
        {toWorld.apply(Vec2(0.f, 0.f)), c, Vec2(u0, v1)},
        {toWorld.apply(Vec2(w, 0.f)), c, Vec2(u1, v1)},
        {toWorld.apply(Vec2(w, h)), c, Vec2(u1, v0)},
        {toWorld.apply(Vec2(0.f, h)), c, Vec2(u0, v0)},
    };
    // Two triangles share the diagonal from corner 0 to corner 2, so the vertex order above must
    // match.
    static const std::vector<int> kQuad = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(texture_.get(), quad, kQuad, blend_);
}

}  // namespace engine
