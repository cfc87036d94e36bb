/*
 * Keeps one sprite in step with a drag: the colour index loaded last decides whether the next
 * showing needs another texture, and hiding resets that index so the next drag loads afresh.
 */
#include "board/FingerHalo.h"

#include "uikit/Media.h"

FingerHalo* FingerHalo::create() {
    auto* halo = new FingerHalo();
    const bool ok = halo->init();
    if (ok) {
        halo->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        halo->setVisible(false);
    }
    return engine::makeAutoreleased(halo, ok);
}

std::string FingerHalo::imageFor(int color) { return "flow/halo_" + std::to_string(color) + ".png"; }

void FingerHalo::showAt(int color, const engine::Vec2& position, float diameter) {
    if (color != color_) {
        engine::Texture2D* texture = color >= 0 ? Media::getImgText(imageFor(color)) : nullptr;
        if (!texture) {
            hide();
            return;
        }
        setTexture(texture);
        setTextureRect(engine::Rect(engine::Vec2::ZERO, texture->getContentSize()));
        color_ = color;
    }
    // The scale comes from the unscaled texture width: an image 200 wide shown at diameter 280
    // gets 1.4.
    const float width = getContentSize().width;
    setScale(width > 0.f ? diameter / width : 1.f);
    setPosition(position);
    setVisible(true);
}

void FingerHalo::hide() {
    setVisible(false);
    color_ = -1;
}
