/*
 * Composes the engine's stock actions into ready animations. The scale, rotate and shake functions
 * only build an action, and the caller must run it on a node. enter and popIn instead take the
 * node, record its present look as the goal, change it to the starting look and run the action
 * themselves. Targets are absolute values, so the start is whatever state the node is in when the
 * action begins.
 */
#include "uikit/Actions.h"

#include "uikit/UiHost.h"

namespace {

constexpr float kEaseRate = 2.0f;

// Read when an action is built, so an existing action keeps its target if the factor changes
// later.
float scaleFactor() { return UiHost::scale(); }

engine::ActionInterval* easedScale(float scale, float duration, float unit) {
    return engine::EaseInOut::create(engine::ScaleTo::create(duration, unit * scale), kEaseRate);
}

engine::ActionInterval* easedRotate(float angle, float duration) {
    return engine::EaseInOut::create(engine::RotateTo::create(duration, angle), kEaseRate);
}

}  // namespace

engine::ActionInterval* Actions::scale(float scale, float duration) { return easedScale(scale, duration, scaleFactor()); }

engine::ActionInterval* Actions::scale(float scale, float duration, float unit) {
    return easedScale(scale, duration, unit);
}

engine::Action* Actions::scaleLoop(float low, float high, float duration) {
    return scaleLoop(low, high, duration, scaleFactor());
}

// Both legs are eased separately and one cycle lasts twice `duration`: low 0.9, high 1.1, unit 2
// and duration 0.5 swing between 1.8 and 2.2 once a second.
engine::Action* Actions::scaleLoop(float low, float high, float duration, float unit) {
    return engine::RepeatForever::create(
        engine::Sequence::create({easedScale(low, duration, unit), easedScale(high, duration, unit)}));
}

void Actions::enter(engine::Node* node, float from, float duration) {
    if (!node) return;
    // Must be read before the node is shrunk, and the node must be at rest: these values are where
    // the entrance ends.
    const float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    const uint8_t opacity = node->getOpacity();
    node->setScale(scaleX * from, scaleY * from);
    node->setOpacity(0);
    engine::Action* grow = engine::EaseInOut::create(engine::ScaleTo::create(duration, scaleX, scaleY), kEaseRate);
    engine::Action* fade = engine::EaseInOut::create(engine::FadeTo::create(duration, opacity), kEaseRate);
    for (engine::Action* action : {grow, fade}) {
        action->setTag(kEntranceTag);
        node->runAction(action);
    }
}

void Actions::popIn(engine::Node* node, float delay, float duration, std::function<void()> then) {
    if (!node) return;
    const float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    // Done before the delay starts, so the node stays unseen while it waits.
    node->setScale(0.f);
    std::vector<engine::ActionInterval*> steps = {
        engine::DelayTime::create(delay),
        engine::EaseInOut::create(
            engine::ScaleTo::create(duration * 0.6f, scaleX * kPopOvershoot, scaleY * kPopOvershoot), kEaseRate),
        engine::EaseInOut::create(engine::ScaleTo::create(duration * 0.4f, scaleX, scaleY), kEaseRate)};
    if (then) steps.push_back(engine::CallFunc::create(std::move(then)));
    engine::Action* pop = engine::Sequence::create(steps);
    pop->setTag(kEntranceTag);
    node->runAction(pop);
}

engine::ActionInterval* Actions::shake(const engine::Vec2& home, float amplitude, float duration) {
    const float reach[] = {1.f, -1.f, 0.5f, -0.5f, 0.f};
    std::vector<engine::ActionInterval*> steps;
    // Offsets are taken from `home`, not from the last position, so errors can't add up: amplitude
    // 10 over 0.5 seconds visits +10, -10, +5, -5 and 0, 0.1 seconds each.
    for (float r : reach)
        steps.push_back(engine::MoveTo::create(duration / 5.f, home + engine::Vec2(r * amplitude, 0.f)));
    return engine::Sequence::create(steps);
}

engine::Action* Actions::rotateLoop(float from, float to, float duration) {
    return engine::RepeatForever::create(
        engine::Sequence::create({easedRotate(from, duration), easedRotate(to, duration)}));
}
