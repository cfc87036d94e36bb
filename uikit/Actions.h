#pragma once
/// Canned animations: eased (in-out, rate 2.0) scale and rotate actions. Scales are in design
/// terms and multiplied by a unit: the layout scale factor F unless one is given (a node inside
/// another element animates with unit 1, see Position::layoutFactor). Each call returns a new
/// autoreleased action for one node.
#include <functional>

#include "engine/Action.h"
#include "engine/Node.h"

class Actions {
public:
    /// Scale to F·scale over `duration` seconds.
    static engine::ActionInterval* scale(float scale, float duration);
    static engine::ActionInterval* scale(float scale, float duration, float unit);
    /// Forever: scale to F·low, then to F·high, each over `duration` seconds.
    static engine::Action* scaleLoop(float low, float high, float duration);
    static engine::Action* scaleLoop(float low, float high, float duration, float unit);
    /// A short sideways "no" about `home` (the node's resting position): out to +`amplitude` and
    /// -`amplitude` points, then half as far each way, and back on `home`, over `duration` seconds.
    static engine::ActionInterval* shake(const engine::Vec2& home, float amplitude, float duration);
    /// Starts the entrance of a panel on `node`: from `from` times its present scale and
    /// transparent to its present scale and opacity, both eased over `duration` seconds (two
    /// actions tagged kEntranceTag).
    static void enter(engine::Node* node, float from, float duration);
    /// Starts a pop-in on `node` (tagged kEntranceTag): nothing for `delay` seconds, then from
    /// nothing out past its present scale (by kPopOvershoot) and back over `duration` seconds;
    /// `then` (may be empty) runs once it has settled.
    static void popIn(engine::Node* node, float delay, float duration, std::function<void()> then = {});
    static constexpr int kEntranceTag = 99;
    static constexpr float kPopOvershoot = 1.25f;
    /// Forever: rotate to `from` degrees, then to `to` degrees, each over `duration` seconds.
    static engine::Action* rotateLoop(float from, float to, float duration);
};
