/*
 * Builds sprites from image files and swaps their picture in place, resetting the texture
 * rectangle so a differently sized image shows whole.
 */
#include "uikit/NSprite.h"

NSprite* NSprite::create(const std::string& file) {
    auto* sprite = new NSprite();
    return engine::makeAutoreleased(sprite, sprite->initWithFile(file));
}

NSprite::~NSprite() = default;

void NSprite::replaceTexture(engine::Texture2D* texture) {
    if (!texture) return;
    setTexture(texture);
    const engine::Size size = texture->getContentSize();
    setTextureRect(engine::Rect(0.f, 0.f, size.width, size.height));
}
