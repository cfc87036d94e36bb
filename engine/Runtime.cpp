#include "engine/Runtime.h"

#include <cmath>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Store.h"

namespace engine {

Runtime* Runtime::getInstance() {
    // Never destroyed: node destructors that run during process exit still reach the services.
    static Runtime* instance = new Runtime();
    return instance;
}

void Runtime::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    // A view installed late still gets the scale set earlier.
    if (view_) view_->setContentScaleFactor(contentScale_);
}

void Runtime::setContentScaleFactor(float f) {
    // Written as a negated comparison so that NaN is rejected along with zero and negatives.
    if (!(f > 0.f) || !std::isfinite(f)) return;
    contentScale_ = f;
    if (view_) view_->setContentScaleFactor(f);
}

void Runtime::runWithScene(Scene* scene) {
    if (!scene) return;
    // This and replaceScene hand over to each other on opposite states of running_, so the calls
    // cannot loop.
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Runtime::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    pending_ = scene;
}

void Runtime::applyPendingScene() {
    if (!pending_) return;
    // Moving out empties pending_ first, so a replacement requested from the new scene's onEnter
    // waits for the next frame.
    RefPtr<Scene> next = std::move(pending_);
    RefPtr<Scene> old = std::move(running_);
    // The old scene goes entirely before the new one enters, so whatever its destruction frees
    // (its screen empties the texture cache) is gone before the new screen loads.
    if (old) {
        old->onExit();
        old->cleanup();
        old.reset();
    }
    running_ = std::move(next);
    Scene* entering = running_.get();
    entering->onEnter();
    entering->onEnterTransitionDidFinish();
}

Size Runtime::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size::ZERO; }

Vec2 Runtime::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::ZERO; }

Rect Runtime::getVisibleWorldRect() const { return view_ ? view_->getVisibleWorldRect() : Rect(); }

Size Runtime::getWinSize() const {
    if (!view_) return Size::ZERO;
    const Size design = view_->getDesignResolutionSize();
    // A 480x320 design at scale 2 gives 960x640.
    return Size(design.width * contentScale_, design.height * contentScale_);
}

void Runtime::mainLoop(float dt) {
    applyPendingScene();
    if (animating_) {
        scheduler_.update(dt);
        actions_.update(dt);
        totalTime_ += dt;
    }
    if (renderer_ && running_) renderer_->renderScene(running_.get());
    ++frames_;
    AutoreleasePool::drain();
    // Writes that found the store locked by another game go in once it is free; never waits.
    Store::getInstance()->retryQueued();
}

void Runtime::reset(bool keepDecodedImages) {
    pending_.reset();
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        old->onExit();
        old->cleanup();
    }
    actions_.removeAllActions();
    scheduler_.unscheduleAll();
    dispatcher_.removeAllEventListeners();
    textures_.removeAllTextures();
    if (!keepDecodedImages) textures_.removeKeptImages();
    AutoreleasePool::drain();
    // Objects released by the drain may have stopped actions or timers of their own.
    actions_.removeAllActions();
    scheduler_.unscheduleAll();
    AutoreleasePool::drain();
    renderer_ = nullptr;
    hostRenderer_ = nullptr;
    animating_ = true;
    interval_ = 1.f / 60.f;
    contentScale_ = 1.f;
    if (view_) view_->setContentScaleFactor(1.f);
    totalTime_ = 0.0;
    frames_ = 0;
}

}  // namespace engine
