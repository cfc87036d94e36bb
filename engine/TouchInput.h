#pragma once
/// Turns pointer positions (frame pixels, y down) into engine touches and dispatches them: what
/// a host's run loop does with its mouse and fingers, and a scripted run with its touches.
#include <chrono>
#include <map>

#include "engine/Types.h"

namespace engine {

class Touch;

class TouchInput {
public:
    ~TouchInput();
    /// A finger (or the mouse) goes down; a second down of the same id acts as a move.
    void down(int id, Vec2 pixel);
    /// Ignored for ids that are not down.
    void move(int id, Vec2 pixel);
    void up(int id, Vec2 pixel);
    /// Cancels every touch that is down (the window lost focus).
    void cancelAll();
    bool isDown(int id) const { return touches_.count(id) != 0; }
    /// World point (design points, y up) → frame pixel, through the running view.
    static Vec2 worldToPixel(Vec2 world);
    /// The time spent handling touches since the last call (the game's share of a frame that
    /// arrives between frames).
    std::chrono::nanoseconds takeHandlingTime();

private:
    template <typename Dispatch>
    void timed(Dispatch dispatch);
    std::map<int, Touch*> touches_;
    std::chrono::nanoseconds handling_{0};
};

}  // namespace engine
