/*
 * Maps between frame pixels, design points and world units. Changing the frame or design size
 * reruns update(), which derives the scales that the visible-area, point and length conversions
 * read. The content scale is applied at conversion time, so changing it needs no update().
 */
#include "engine/View.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
ContextAttrs contextAttrs;
}

void View::setContextAttrs(const ContextAttrs& attrs) { contextAttrs = attrs; }
ContextAttrs View::getContextAttrs() { return contextAttrs; }

View::View(Size frameSize) : frame_(frameSize), design_(frameSize) { update(); }

void View::setFrameSize(float width, float height) {
    frame_ = Size(width, height);
    update();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A rejected size leaves the previous design size and policy in force.
    if (width <= 0.f || height <= 0.f) return;
    design_ = Size(width, height);
    policy_ = policy;
    update();
}

void View::update() {
    // Frame sizes are stored unchecked, so an empty frame gets scale 1 here, which keeps later
    // divisions by the scale defined.
    if (design_.width <= 0.f || design_.height <= 0.f || frame_.width <= 0.f || frame_.height <= 0.f) {
        scaleX_ = scaleY_ = 1.f;
        return;
    }
    const float sx = frame_.width / design_.width, sy = frame_.height / design_.height;
    switch (policy_) {
        // A 1000x2000 frame over a 500x800 design gives ratios 2 and 2.5; taking 2.5 leaves
        // 400x800 visible, with origin (50, 0).
        case ResolutionPolicy::NO_BORDER: scaleX_ = scaleY_ = std::max(sx, sy); break;
        case ResolutionPolicy::SHOW_ALL: scaleX_ = scaleY_ = std::min(sx, sy); break;
        case ResolutionPolicy::EXACT_FIT: scaleX_ = sx; scaleY_ = sy; break;
    }
}

Size View::getVisibleSize() const {
    // Only the no-border policy crops; the others show the whole design area.
    if (policy_ == ResolutionPolicy::NO_BORDER) return Size(frame_.width / scaleX_, frame_.height / scaleY_);
    return design_;
}

Vec2 View::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return Vec2((design_.width - visible.width) * 0.5f, (design_.height - visible.height) * 0.5f);
}

void View::setContentScaleFactor(float f) {
    if (f > 0.f && std::isfinite(f)) contentScale_ = f;
}

Rect View::getVisibleWorldRect() const {
    const Vec2 o = getVisibleOrigin();
    const Size s = getVisibleSize();
    const float f = contentScale_;
    return Rect(o.x * f, o.y * f, s.width * f, s.height * f);
}

// The design area is centred in the frame (it overflows the frame with the no-border policy);
// a world unit is 1 / f design points.
Vec2 View::frameToWorld(const Vec2& pixel) const {
    // Negative when the design overflows: 1000 - 500 * 2.5 halves to -125, so pixel x 0 maps to
    // design x 50, the visible origin.
    const float offX = (frame_.width - design_.width * scaleX_) * 0.5f;
    const float offY = (frame_.height - design_.height * scaleY_) * 0.5f;
    const float f = contentScale_;
    return Vec2((pixel.x - offX) / scaleX_ * f, (frame_.height - pixel.y - offY) / scaleY_ * f);
}

// Exact inverse of frameToWorld up to rounding; change both together.
Vec2 View::worldToFrame(const Vec2& world) const {
    const float offX = (frame_.width - design_.width * scaleX_) * 0.5f;
    const float offY = (frame_.height - design_.height * scaleY_) * 0.5f;
    const float f = contentScale_;
    return Vec2(world.x / f * scaleX_ + offX, frame_.height - (world.y / f * scaleY_ + offY));
}

float View::worldToMillimetresOrAssumed(float worldUnits) const {
    if (dpi_ > 0.f) return worldToMillimetres(worldUnits);
    if (frame_.width <= 0.f || contentScale_ <= 0.f) return 0.f;
    // The share of the frame's width times the assumed width: 200 pixels of 1000 give 13 mm.
    return worldUnits * scaleX_ / contentScale_ / frame_.width * kAssumedFrameWidthMm;
}

// Uses the horizontal scale, so under EXACT_FIT the result holds for lengths along x.
float View::worldToMillimetres(float worldUnits) const {
    if (dpi_ <= 0.f || contentScale_ <= 0.f) return 0.f;
    const float pixels = worldUnits * scaleX_ / contentScale_;  // a world unit is 1/f design points
    return pixels / dpi_ * 25.4f;
}

}  // namespace engine
