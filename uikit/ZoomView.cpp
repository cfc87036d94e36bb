#include "uikit/ZoomView.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "uikit/UiHost.h"

namespace {

engine::EventDispatcher* dispatcher() { return engine::Runtime::getInstance()->getEventDispatcher(); }

double now() { return engine::Runtime::getInstance()->getTotalTime(); }

// The offset along one axis that keeps [lo, hi] (content units at `zoom`) reachable in the band
// [b0, b1]: inside it while it is smaller, covering it once it is larger.
float limitAxis(float offset, float zoom, float lo, float hi, float b0, float b1) {
    const float a = b0 - zoom * lo, b = b1 - zoom * hi;
    return std::clamp(offset, std::min(a, b), std::max(a, b));
}

}  // namespace

ZoomView* ZoomView::create(const engine::Rect& band, int touchPriority) {
    auto* view = new ZoomView();
    return engine::makeAutoreleased(view, view->init(band, touchPriority));
}

bool ZoomView::init(const engine::Rect& band, int touchPriority) {
    if (!Node::init() || touchPriority == 0) return false;
    band_ = bounds_ = band;
    priority_ = touchPriority;
    setName("zoom");
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition(band.origin);
    setContentSize(band.size);
    content_ = engine::Node::create();
    content_->setName("zoom_content");
    content_->setAnchorPoint(engine::Vec2(0, 0));
    addChild(content_);
    place();

    listener_ = engine::RefPtr<engine::EventListenerTouchOneByOne>(engine::EventListenerTouchOneByOne::create());
    listener_->setSwallowTouches(false);  // one finger goes on to the content as well
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return began(t); };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event*) { moved(t); };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) { ended(t); };
    listener_->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
        tapCandidate_ = false;
        ended(t);
    };
    dispatcher()->addEventListenerWithFixedPriority(listener_.get(), priority_);
    return true;
}

ZoomView::~ZoomView() {
    if (!listener_) return;
    listener_->onTouchBegan = nullptr;
    listener_->onTouchMoved = nullptr;
    listener_->onTouchEnded = nullptr;
    listener_->onTouchCancelled = nullptr;
    if (listener_->isRegistered()) dispatcher()->removeEventListener(listener_.get());
}

void ZoomView::onEnter() {
    Node::onEnter();
    if (listener_ && !listener_->isRegistered())
        dispatcher()->addEventListenerWithFixedPriority(listener_.get(), priority_);
}

void ZoomView::onExit() {
    if (listener_ && listener_->isRegistered()) dispatcher()->removeEventListener(listener_.get());
    fingers_.clear();
    gesture_ = false;
    Node::onExit();
}

void ZoomView::setContentBounds(const engine::Rect& bounds) {
    bounds_ = bounds;
    place();
}

void ZoomView::setMaxZoom(float zoom) {
    maxZoom_ = std::isfinite(zoom) ? std::max(1.f, zoom) : 1.f;
    zoom_ = std::min(zoom_, maxZoom_);
    place();
}

engine::Vec2 ZoomView::toContent(const engine::Vec2& point) const { return (point - offset_) * (1.f / zoom_); }

engine::Vec2 ZoomView::fromContent(const engine::Vec2& contentPoint) const { return offset_ + contentPoint * zoom_; }

void ZoomView::zoomAbout(const engine::Vec2& anchor, float zoom) {
    const engine::Vec2 under = toContent(anchor);
    zoom_ = std::isfinite(zoom) ? std::clamp(zoom, 1.f, maxZoom_) : 1.f;
    offset_ = anchor - under * zoom_;
    place();
}

void ZoomView::panBy(const engine::Vec2& delta) {
    offset_ = offset_ + delta;
    place();
}

void ZoomView::fit() {
    zoom_ = 1.f;
    place();
}

void ZoomView::place() {
    if (zoom_ <= 1.f) {
        zoom_ = 1.f;
        offset_ = engine::Vec2();  // as laid out
    } else {
        offset_.x = limitAxis(offset_.x, zoom_, bounds_.getMinX(), bounds_.getMaxX(), band_.getMinX(), band_.getMaxX());
        offset_.y = limitAxis(offset_.y, zoom_, bounds_.getMinY(), bounds_.getMaxY(), band_.getMinY(), band_.getMaxY());
    }
    content_->setPosition(offset_ - band_.origin);
    content_->setScale(zoom_);
    // Only a zoomed view clips: at zoom 1 the content (a finger's halo beside the board) may
    // reach past the band as it always did.
    setClipsChildren(zoom_ > 1.f);
}

int ZoomView::fingerIndex(int id) const {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].id == id) return static_cast<int>(i);
    return -1;
}

bool ZoomView::began(engine::Touch* touch) {
    if (!touch || !getParent()) return false;
    const engine::Vec2 p = getParent()->convertToNodeSpace(touch->getLocation());
    if (fingers_.empty() && !band_.containsPoint(p)) {
        // Zoomed content reaches under the header and the buttons, clipped: it is not touched
        // there.
        return zoom_ > 1.f && dispatcher()->captureTouch(listener_.get(), touch);
    }
    if (!offersZoom()) return false;
    if (fingers_.size() >= 2) return dispatcher()->captureTouch(listener_.get(), touch);  // a third finger rests

    fingers_.push_back({engine::RefPtr<engine::Touch>(touch), touch->getId(), p, p});
    if (fingers_.size() < 2) return true;

    // The second finger: the gesture begins, and both fingers are the view's from now on.
    for (Finger& f : fingers_) {
        f.start = f.at;
        dispatcher()->captureTouch(listener_.get(), f.touch.get());
    }
    gesture_ = true;
    startZoom_ = zoom_;
    startDistance_ = (fingers_[1].at - fingers_[0].at).length();
    startContentPoint_ = toContent((fingers_[0].at + fingers_[1].at) * 0.5f);
    gestureStart_ = now();
    tapCandidate_ = true;
    return true;
}

void ZoomView::moved(engine::Touch* touch) {
    const int i = touch && getParent() ? fingerIndex(touch->getId()) : -1;
    if (i < 0) return;
    Finger& f = fingers_[static_cast<size_t>(i)];
    f.at = getParent()->convertToNodeSpace(touch->getLocation());
    if (!gesture_ || fingers_.size() < 2) return;
    const float slop = kTapSlop * (UiHost::scale() > 0.f ? UiHost::scale() : 1.f);
    if ((f.at - f.start).length() > slop) tapCandidate_ = false;
    const engine::Vec2 mid = (fingers_[0].at + fingers_[1].at) * 0.5f;
    const float distance = (fingers_[1].at - fingers_[0].at).length();
    const float zoom = startDistance_ > 1.f ? startZoom_ * distance / startDistance_ : zoom_;
    zoom_ = std::clamp(zoom, 1.f, maxZoom_);
    offset_ = mid - startContentPoint_ * zoom_;
    place();
}

void ZoomView::ended(engine::Touch* touch) {
    const int i = touch ? fingerIndex(touch->getId()) : -1;
    if (i < 0) return;
    fingers_.erase(fingers_.begin() + i);
    // The gesture ends with its first lift; the finger left rests until it lifts too (or a new
    // finger lands beside it and a new gesture begins).
    gesture_ = false;
    if (!fingers_.empty() || !tapCandidate_) return;
    tapCandidate_ = false;
    if (now() - gestureStart_ > kTapSeconds) return;
    if (lastTap_ >= 0.0 && gestureStart_ - lastTap_ <= kDoubleTapSeconds) {
        lastTap_ = -1.0;
        fit();
    } else {
        lastTap_ = gestureStart_;
    }
}
