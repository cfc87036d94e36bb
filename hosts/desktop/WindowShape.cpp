/*
 * Sizes the desktop window: one function shrinks the first window to its display, the other
 * restores the aspect ratio after a resize. Both are pure arithmetic on the boxes passed in, and
 * both skip the display limits when the usable area is empty.
 */
#include "hosts/desktop/WindowShape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace desktop {

void fitToDisplay(int& w, int& h, const WindowBox& usable) {
    if (usable.w <= 0 || usable.h <= 0 || w <= 0 || h <= 0) return;
    // The tighter side decides: 450 x 900 on a usable 1440 x 800 gives min(720/900, 1296/450) =
    // 0.8, so 360 x 720.
    const float room = std::min(usable.h * 0.9f / h, usable.w * 0.9f / w);
    if (room >= 1.f) return;
    w = std::max(330, static_cast<int>(std::lround(w * room)));
    h = std::max(488, static_cast<int>(std::lround(h * room)));
}

WindowBox keepShapeOnDisplay(const WindowBox& now, const WindowBox& before, float aspect, const WindowBox& usable) {
    // Written as a negation so that a NaN aspect is turned away too.
    if (!(aspect > 0.f) || now.w <= 0 || now.h <= 0) return now;
    WindowBox out = now;
    // The side that moved leads; a corner drag is led by the side that moved the more.
    const float dw = std::abs(now.w - before.w) / static_cast<float>(std::max(1, before.w));
    const float dh = std::abs(now.h - before.h) / static_cast<float>(std::max(1, before.h));
    // Changes are compared as fractions of the old side; a tie goes to the width.
    const bool byHeight = dh > dw;
    float w = byHeight ? now.h * aspect : static_cast<float>(now.w);
    float h = byHeight ? static_cast<float>(now.h) : now.w / aspect;
    if (usable.w > 0 && usable.h > 0) {
        const float room = std::min(usable.w / w, usable.h / h);
        if (room < 1.f) w *= room, h *= room;
    }
    out.w = std::max(1, static_cast<int>(std::lround(w)));
    out.h = std::max(1, static_cast<int>(std::lround(h)));
    if (usable.w > 0 && usable.h > 0) {
        // std::clamp needs its upper bound not below its lower; the shrink above ensures that by
        // keeping out.w within usable.w.
        out.x = std::clamp(out.x, usable.x, usable.x + usable.w - out.w);
        out.y = std::clamp(out.y, usable.y, usable.y + usable.h - out.h);
    }
    return out;
}

}  // namespace desktop
