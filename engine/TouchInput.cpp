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
    Runtime::getInstance()->getEventDispatcher()->dispatchTouchBegan(t);
}

void TouchInput::move(int id, Vec2 pixel) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second->moveTo(pixel, pixelToWorld(pixel));
    Runtime::getInstance()->getEventDispatcher()->dispatchTouchMoved(it->second);
}

void TouchInput::up(int id, Vec2 pixel) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* t = it->second;
    touches_.erase(it);
    if (t->getLocationInView() != pixel) t->moveTo(pixel, pixelToWorld(pixel));
    Runtime::getInstance()->getEventDispatcher()->dispatchTouchEnded(t);
    t->release();
}

void TouchInput::cancelAll() {
    auto touches = std::move(touches_);
    touches_.clear();
    for (auto& [id, t] : touches) {
        Runtime::getInstance()->getEventDispatcher()->dispatchTouchCancelled(t);
        t->release();
    }
}

}  // namespace engine
