#pragma once
/// A view that two fingers zoom and pan: what is added to its content node is shown scaled and
/// shifted, clipped to the view's band, while everything outside the band (a header, buttons)
/// stays where it is. Nodes inside follow without knowing: their own node-space conversion goes
/// through the content's transform.
///
/// The gesture: a second finger landing in the band while one is down makes both fingers the
/// view's alone (what the first finger was doing elsewhere hears its touch cancelled); their
/// distance zooms about their midpoint, and their midpoint pans. Zoom runs from 1 (the content
/// as laid out) to the largest scale allowed; a view whose largest scale is 1 offers no zoom and
/// leaves two fingers to the nodes below. Two short two-finger taps in a row fit the content
/// again. The pan is limited so that the content's bounds can always be brought back: bounds
/// smaller than the band stay inside it, larger ones always cover it.
///
/// While zoomed, a single finger that lands outside the band is the view's too, so that content
/// clipped away there cannot be touched.
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

class ZoomView : public engine::Node {
public:
    /// A view over `band` (its parent's space) whose listener is asked at fixed `touchPriority`,
    /// which must come before the listeners of the content it zooms (autoreleased).
    static ZoomView* create(const engine::Rect& band, int touchPriority);
    ~ZoomView() override;
    void onEnter() override;
    void onExit() override;

    /// The node to add the zoomed content to. Its space at zoom 1 is the view's parent's space.
    engine::Node* getContent() const { return content_; }
    /// The part of the content (content space) that must stay reachable; the band by default.
    void setContentBounds(const engine::Rect& bounds);
    /// The largest zoom; values below 1 are taken as 1 (no zoom offered).
    void setMaxZoom(float zoom);
    float getMaxZoom() const { return maxZoom_; }
    bool offersZoom() const { return maxZoom_ > 1.f; }
    float getZoom() const { return zoom_; }
    engine::Rect getBand() const { return band_; }

    /// Zooms to `zoom` (limited) keeping the content point under `anchor` (parent space) there.
    void zoomAbout(const engine::Vec2& anchor, float zoom);
    /// Shifts the content by `delta` (parent space), within the pan limits.
    void panBy(const engine::Vec2& delta);
    /// Back to zoom 1, the content as laid out.
    void fit();
    /// The content point (content space) shown at `point` (parent space), and back.
    engine::Vec2 toContent(const engine::Vec2& point) const;
    engine::Vec2 fromContent(const engine::Vec2& contentPoint) const;

    /// A two-finger tap: both fingers lift within this many seconds of the second landing...
    static constexpr float kTapSeconds = 0.3f;
    /// ...having moved less than this (design units, times the layout scale).
    static constexpr float kTapSlop = 12.f;
    /// Two taps fit the content when the second lands within this many seconds of the first.
    static constexpr float kDoubleTapSeconds = 0.5f;

private:
    ZoomView() = default;
    using engine::Node::init;  // the plain init() stays visible beside this one
    bool init(const engine::Rect& band, int touchPriority);
    bool began(engine::Touch* touch);
    void moved(engine::Touch* touch);
    void ended(engine::Touch* touch);
    /// Puts the content where zoom_ and offset_ say, after limiting the offset.
    void place();
    int fingerIndex(int id) const;

    struct Finger {
        engine::RefPtr<engine::Touch> touch;
        int id;
        engine::Vec2 at;     // parent space
        engine::Vec2 start;  // where it was when the gesture began
    };
    engine::Node* content_ = nullptr;  // owned by the node tree
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    int priority_ = 0;
    engine::Rect band_, bounds_;
    float maxZoom_ = 1.f;
    float zoom_ = 1.f;
    engine::Vec2 offset_;          // the content's origin in parent space
    std::vector<Finger> fingers_;  // the fingers of the gesture, in the order they landed
    bool gesture_ = false;
    float startZoom_ = 1.f;
    float startDistance_ = 0.f;
    engine::Vec2 startContentPoint_;  // content point under the midpoint when the gesture began
    double gestureStart_ = 0.0;
    bool tapCandidate_ = false;
    double lastTap_ = -1.0;  // when the last two-finger tap began; -1 none
};
