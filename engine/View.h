#pragma once
/// The render view: the frame (pixels of the window or offscreen surface), the design
/// resolution and the mapping between them.
///
/// With the no-border policy the design area is scaled uniformly until it fills the frame, and
/// what overflows is cropped: scale = max(frameW / designW, frameH / designH); the visible size
/// is frame / scale and the visible origin is centred in the design area.
#include "engine/Types.h"

namespace engine {

struct ContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

enum class ResolutionPolicy { NO_BORDER, SHOW_ALL, EXACT_FIT };

class View {
public:
    /// Attributes requested for the render surface (applied to SDL's GL attributes when a GL
    /// window is made).
    static void setContextAttrs(const ContextAttrs& attrs);
    static ContextAttrs getContextAttrs();

    explicit View(Size frameSize);
    Size getFrameSize() const { return frame_; }
    void setFrameSize(float width, float height);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Frame pixel (y down) → world point (design points, y up).
    Vec2 frameToWorld(const Vec2& pixel) const;
    /// World point → frame pixel (y down).
    Vec2 worldToFrame(const Vec2& world) const;

private:
    void update();
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::NO_BORDER;
    float scaleX_ = 1.f, scaleY_ = 1.f;
};

}  // namespace engine
