#pragma once
/// The runtime hub: the running scene, the frame loop's per-frame work, and the services
/// (scheduler, actions, touch dispatch, textures, view).
///
/// One frame (`mainLoop(dt)`): carry out a pending scene replacement; run the scheduler and the
/// actions for dt seconds (skipped while the animation is stopped); draw the running scene when
/// a renderer is attached; drain the autorelease pool; retry the store writes that found the
/// store locked by another process (Store.h).
#include <memory>
#include <string>

#include "engine/Action.h"
#include "engine/Log.h"  // the runtime's users log too
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"
#include "engine/Touch.h"
#include "engine/View.h"

namespace engine {

class Renderer;

class Runtime {
public:
    static Runtime* getInstance();

    View* getView() const { return view_.get(); }
    void setView(std::unique_ptr<View> view);
    /// The renderer mainLoop draws the frames with (owned by the host); null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    /// A host that draws the frames itself after mainLoop (the headless runner) names its
    /// renderer here, so that what is prepared ahead (Renderer::prepare) is prepared in it.
    void setHostRenderer(Renderer* renderer) { hostRenderer_ = renderer; }
    /// The renderer the next frame will be drawn with: mainLoop's, else the host's; or null.
    Renderer* getFrameRenderer() const { return renderer_ ? renderer_ : hostRenderer_; }

    /// Starts with `scene` as the running scene (entered at once).
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the start of the next frame (so a button may replace the
    /// scene that holds it). The newest request wins.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    /// A replacement waits for the next frame.
    bool hasPendingScene() const { return static_cast<bool>(pending_); }

    /// Stop/start the frame loop's updates (timers and actions); frames still drain the pool.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// Seconds per frame the host aims for.
    void setAnimationInterval(float seconds) { interval_ = seconds; }
    float getAnimationInterval() const { return interval_; }

    /// World units per design point, handed on to the view (see View): nodes, touches and the
    /// sizes below that are in world units are design points times this factor.
    void setContentScaleFactor(float f);
    float getContentScaleFactor() const { return contentScale_; }
    /// The view's visible size and origin in design points (zero when there is no view).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// The part of the world the frame shows, in world units (what a scene or layer covers).
    Rect getVisibleWorldRect() const;
    /// The design resolution in world units.
    Size getWinSize() const;

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actions_; }
    EventDispatcher* getEventDispatcher() { return &dispatcher_; }
    TextureCache* getTextureCache() { return &textures_; }

    /// One frame of dt seconds.
    void mainLoop(float dt);
    /// Total simulated seconds advanced so far.
    double getTotalTime() const { return totalTime_; }
    unsigned getFrameCount() const { return frames_; }

    /// Ends the running scene and clears every service (tests and shutdown). With
    /// `keepDecodedImages` the pictures decoded so far stay kept for the next run (as between
    /// two screens), so that many short runs in one process (a fuzz target's inputs) do not
    /// decode the same art again each time.
    void reset(bool keepDecodedImages = false);

private:
    Runtime() = default;
    void applyPendingScene();
    std::unique_ptr<View> view_;
    Renderer* renderer_ = nullptr;
    Renderer* hostRenderer_ = nullptr;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    bool animating_ = true;
    float interval_ = 1.f / 60.f;
    float contentScale_ = 1.f;
    double totalTime_ = 0.0;
    unsigned frames_ = 0;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher dispatcher_;
    TextureCache textures_;
};

}  // namespace engine
