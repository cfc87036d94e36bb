#pragma once
/// Turns pointer positions (frame pixels, y down) into engine touches and dispatches them.
#include <chrono>
#include <map>

#include "engine/Types.h"

namespace engine {
class Touch;
}

namespace desktop {

class TouchInput {
public:
    ~TouchInput();
    /// A finger (or the mouse) goes down; a second down of the same id acts as a move.
    void down(int id, engine::Vec2 pixel);
    /// Ignored for ids that are not down.
    void move(int id, engine::Vec2 pixel);
    void up(int id, engine::Vec2 pixel);
    /// Cancels every touch that is down (the window lost focus).
    void cancelAll();
    bool isDown(int id) const { return touches_.count(id) != 0; }
    /// World point (design points, y up) → frame pixel, through the running view.
    static engine::Vec2 worldToPixel(engine::Vec2 world);
    /// The time spent handling touches since the last call (the game's share of a frame that
    /// arrives between frames).
    std::chrono::nanoseconds takeHandlingTime();

private:
    template <typename Dispatch>
    void timed(Dispatch dispatch);
    std::map<int, engine::Touch*> touches_;
    std::chrono::nanoseconds handling_{0};
};

}  // namespace desktop
