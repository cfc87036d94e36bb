/*
 * Keeps one Touch per id that is down and sends each phase to the running dispatcher, converting
 * frame pixels to world points on the way. The map owns a reference to each touch from down()
 * until up(), cancelAll() or the destructor, which releases without telling listeners. Every
 * dispatch goes through timed(), so its duration adds to the total that takeHandlingTime() hands
 * out and resets.
 */
#include "engine/TouchInput.h"

#include "engine/Runtime.h"
#include "engine/Touch.h"
#include "engine/View.h"

namespace engine {

static Vec2 pixelToWorld(Vec2 pixel) {
    View* view = Runtime::getInstance()->getView();
    return view ? view->frameToWorld(pixel) : pixel;
}

Vec2 TouchInput::worldToPixel(Vec2 world) {
    View* view = Runtime::getInstance()->getView();
    return view ? view->worldToFrame(world) : world;
}

template <typename Dispatch>
void TouchInput::timed(Dispatch dispatch) {
    const auto start = std::chrono::steady_clock::now();
    dispatch(Runtime::getInstance()->getEventDispatcher());
    handling_ += std::chrono::steady_clock::now() - start;
}

std::chrono::nanoseconds TouchInput::takeHandlingTime() {
    const auto t = handling_;
    handling_ = std::chrono::nanoseconds(0);
    return t;
}

TouchInput::~TouchInput() {
    for (auto& [id, t] : touches_) t->release();
}

void TouchInput::down(int id, Vec2 pixel) {
    if (isDown(id)) {
        move(id, pixel);
        return;
    }
    auto* t = new Touch(id, pixel, pixelToWorld(pixel));
    touches_[id] = t;
    timed([t](EventDispatcher* d) { d->dispatchTouchBegan(t); });
}

void TouchInput::move(int id, Vec2 pixel) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second->moveTo(pixel, pixelToWorld(pixel));
    Touch* t = it->second;
    timed([t](EventDispatcher* d) { d->dispatchTouchMoved(t); });
}

void TouchInput::up(int id, Vec2 pixel) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* t = it->second;
    // Erased before the dispatch, so a callback sees the id as up, and a cancelAll() from it
    // cannot release this touch a second time.
    touches_.erase(it);
    // Lifting on the same pixel skips moveTo(), which would overwrite the previous location: after
    // a move from x 10 to 12, an up at 12 still reports 10 as previous.
    if (t->getLocationInView() != pixel) t->moveTo(pixel, pixelToWorld(pixel));
    timed([t](EventDispatcher* d) { d->dispatchTouchEnded(t); });
    t->release();
}

void TouchInput::cancelAll() {
    // The touches are taken out first, so callbacks may start new ones without disturbing this
    // loop.
    auto touches = std::move(touches_);
    touches_.clear();
    for (auto& entry : touches) {
        Touch* t = entry.second;  // a named variable: lambdas capture no structured bindings before C++20
        timed([t](EventDispatcher* d) { d->dispatchTouchCancelled(t); });
        t->release();
    }
}

}  // namespace engine
