#pragma once
/// Canned animations: eased (in-out, rate 2.0) scale and rotate actions. Scales are in design
/// terms and multiplied by the layout scale factor F. Each call returns a new autoreleased action
/// for one node.
#include "engine/Action.h"

class Actions {
public:
    /// Scale to F·scale over `duration` seconds.
    static engine::ActionInterval* scale(float scale, float duration);
    /// Forever: scale to F·low, then to F·high, each over `duration` seconds.
    static engine::Action* scaleLoop(float low, float high, float duration);
    /// A short sideways "no" about `home` (the node's resting position): out to +`amplitude` and
    /// -`amplitude` points, then half as far each way, and back on `home`, over `duration` seconds.
    static engine::ActionInterval* shake(const engine::Vec2& home, float amplitude, float duration);
    /// Forever: rotate to `from` degrees, then to `to` degrees, each over `duration` seconds.
    static engine::Action* rotateLoop(float from, float to, float duration);
};
