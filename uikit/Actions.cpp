#include "uikit/Actions.h"

#include "uikit/UiHost.h"

namespace {

constexpr float kEaseRate = 2.0f;

float scaleFactor() { return UiHost::scale(); }

engine::ActionInterval* easedScale(float scale, float duration) {
    return engine::EaseInOut::create(engine::ScaleTo::create(duration, scaleFactor() * scale), kEaseRate);
}

engine::ActionInterval* easedRotate(float angle, float duration) {
    return engine::EaseInOut::create(engine::RotateTo::create(duration, angle), kEaseRate);
}

}  // namespace

engine::ActionInterval* Actions::scale(float scale, float duration) { return easedScale(scale, duration); }

engine::Action* Actions::scaleLoop(float low, float high, float duration) {
    return engine::RepeatForever::create(
        engine::Sequence::create({easedScale(low, duration), easedScale(high, duration)}));
}

engine::ActionInterval* Actions::shake(const engine::Vec2& home, float amplitude, float duration) {
    const float reach[] = {1.f, -1.f, 0.5f, -0.5f, 0.f};
    std::vector<engine::ActionInterval*> steps;
    for (float r : reach)
        steps.push_back(engine::MoveTo::create(duration / 5.f, home + engine::Vec2(r * amplitude, 0.f)));
    return engine::Sequence::create(steps);
}

engine::Action* Actions::rotateLoop(float from, float to, float duration) {
    return engine::RepeatForever::create(
        engine::Sequence::create({easedRotate(from, duration), easedRotate(to, duration)}));
}
