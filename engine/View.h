#pragma once
/// The render view: the frame (pixels of the window or offscreen surface), the design
/// resolution and the mapping between them.
///
/// With the no-border policy the design area is scaled uniformly until it fills the frame, and
/// what overflows is cropped: scale = max(frameW / designW, frameH / designH); the visible size
/// is frame / scale and the visible origin is centred in the design area.
///
/// The world (node positions and sizes, touch locations) is measured in design points times the
/// content scale factor: with a factor f the visible area spans visible size × f world units,
/// and that area fills the frame. One texture pixel is one world unit, so the game's layout,
/// which places and scales nodes by f within the visible size × f, fills the frame at any f.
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
    /// Frame pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// World units per design point (1 by default); a factor that is not a positive number is
    /// ignored.
    void setContentScaleFactor(float f);
    float getContentScaleFactor() const { return contentScale_; }
    /// The visible area in world units: the visible origin and size times the content scale.
    Rect getVisibleWorldRect() const;
    /// Pixels per inch of the display the frame is shown on (SDL's display DPI on a desktop or a
    /// phone, the density a host states); 0 while unknown. A value that is not a positive
    /// number makes it unknown.
    void setDisplayDpi(float dpi) { dpi_ = dpi > 0.f && dpi < 1e5f ? dpi : 0.f; }
    float getDisplayDpi() const { return dpi_; }
    /// The length on the display, in millimetres, of `worldUnits` world units; 0 while the
    /// display's DPI is unknown.
    float worldToMillimetres(float worldUnits) const;
    /// The same, taking the frame, while the DPI is unknown, for a phone kAssumedFrameWidthMm
    /// across (a host that knows nothing of its display: a test, a headless run without --dpi).
    float worldToMillimetresOrAssumed(float worldUnits) const;
    static constexpr float kAssumedFrameWidthMm = 65.f;
    /// Frame pixel (y down) → world point (y up).
    Vec2 frameToWorld(const Vec2& pixel) const;
    /// World point → frame pixel (y down).
    Vec2 worldToFrame(const Vec2& world) const;

private:
    void update();
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::NO_BORDER;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float contentScale_ = 1.f;
    float dpi_ = 0.f;
};

}  // namespace engine
