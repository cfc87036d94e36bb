#pragma once
/// Canned animations: eased (in-out, rate 2.0) scale and rotate actions. Scales are in design
/// terms and multiplied by a unit: the layout scale factor F unless one is given (a node inside
/// another element animates with unit 1, see Position::layoutFactor). Each call returns a new
/// autoreleased action for one node.
#include "engine/Action.h"

class Actions {
public:
    /// Scale to F·scale over `duration` seconds.
    static engine::ActionInterval* scale(float scale, float duration);
    static engine::ActionInterval* scale(float scale, float duration, float unit);
    /// Forever: scale to F·low, then to F·high, each over `duration` seconds.
    static engine::Action* scaleLoop(float low, float high, float duration);
    static engine::Action* scaleLoop(float low, float high, float duration, float unit);
    /// Forever: rotate to `from` degrees, then to `to` degrees, each over `duration` seconds.
    static engine::Action* rotateLoop(float from, float to, float duration);
};
