/*
 * Changes node properties over time and runs callbacks, driven by ActionManager::update, which
 * calls step(dt) on entries neither paused nor removed. An interval's step turns elapsed seconds
 * into progress from 0 to 1 for update(t), which blends from the value read in startWithTarget, so
 * starting must come before stepping. Sequence and RepeatForever step their children and pass
 * leftover time along, while EaseInOut drives its child through update alone. A callback may stop
 * actions in mid-step: stop() clears target_, and removed entries are only marked until the
 * outermost update purges them.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {
// Durations are sums of float frame times; a step counts as finished when it is within this
// much of its end, so splitting a span into shorter steps cannot shift its end by a frame.
constexpr float kTimeEpsilon = 1e-4f;
// Bounds the restarts of a repeated action within one frame (a zero-length body would spin).
constexpr int kMaxRepeatsPerStep = 1000;
}  // namespace

// ---- Action --------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) { target_ = target; }
// Clearing target_ is also how Sequence::step and RepeatForever::step notice that a callback
// stopped them.
void Action::stop() { target_ = nullptr; }

// ---- ActionInterval ------------------------------------------------------------------------

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    // Keeps even a zero-length action unfinished until its first step, so that its update(1) still
    // runs.
    firstTick_ = true;
}

float ActionInterval::step(float dt) {
    if (isDone()) return dt;
    firstTick_ = false;
    elapsed_ += std::max(0.f, dt);
    if (duration_ <= 0.f || elapsed_ + kTimeEpsilon >= duration_) {
        // With duration 0.5, elapsed 0.45 and dt 0.1 the total is 0.55, so 0.05 is returned.
        // Ending slightly early, inside the tolerance, gives 0 rather than a negative rest.
        const float left = std::max(0.f, elapsed_ - std::max(duration_, 0.f));
        elapsed_ = std::max(duration_, 0.f);
        update(1.f);
        return left;
    }
    update(elapsed_ / duration_);
    return 0.f;
}

bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ + kTimeEpsilon >= duration_; }

// ---- ScaleTo, RotateTo, MoveTo, DelayTime, CallFunc ----------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeAutoreleased(new ScaleTo(duration, scaleX, scaleY), true);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

RotateTo* RotateTo::create(float duration, float angle) { return makeAutoreleased(new RotateTo(duration, angle), true); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
    start_ = std::fmod(start_, 360.f);
    // Both angles are first reduced to within one turn. From 350 to 10 the difference is -340,
    // which becomes 20, so the node turns on through 360 to 370.
    delta_ = std::fmod(end_, 360.f) - start_;
    if (delta_ > 180.f) delta_ -= 360.f;
    if (delta_ < -180.f) delta_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return makeAutoreleased(new FadeTo(duration, opacity), true); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getOpacity() : 255.f;
}

void FadeTo::update(float t) {
    // The blend is done in floats because fading down needs a negative difference: 255 to 0 at t =
    // 0.5 is 127.5, rounded to 128.
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::lround(start_ + (float(end_) - start_) * t)));
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) { return makeAutoreleased(new MoveTo(duration, position), true); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

DelayTime* DelayTime::create(float duration) { return makeAutoreleased(new DelayTime(duration), true); }

DelayTime* DelayTime::clone() const { return create(duration_); }

CallFunc* CallFunc::create(std::function<void()> fn) { return makeAutoreleased(new CallFunc(std::move(fn)), true); }

void CallFunc::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    called_ = false;  // a repeated sequence calls again on every round
}

void CallFunc::update(float t) {
    // Under an easing, t passes through values below 1, where nothing may be called yet; called_
    // then limits a round to one call.
    if (t < 1.f || called_) return;
    called_ = true;
    if (fn_) {
        // The function may stop this very action; keep a copy alive while it runs.
        std::function<void()> fn = fn_;
        fn();
    }
}

CallFunc* CallFunc::clone() const { return create(fn_); }

// ---- Sequence ------------------------------------------------------------------------------

Sequence::Sequence(const std::vector<ActionInterval*>& steps) : ActionInterval(0.f) {
    for (ActionInterval* s : steps)
        if (s) steps_.emplace_back(s);
    for (const RefPtr<ActionInterval>& s : steps_) duration_ += s->getDuration();
}

Sequence* Sequence::create(std::initializer_list<ActionInterval*> steps) {
    return create(std::vector<ActionInterval*>(steps));
}

Sequence* Sequence::create(const std::vector<ActionInterval*>& steps) {
    return makeAutoreleased(new Sequence(steps), true);
}

Sequence::~Sequence() = default;

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    // Later steps start only when reached, so a second MoveTo reads the position the first one
    // left behind.
    if (!steps_.empty()) steps_[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    if (isDone()) return dt;
    firstTick_ = false;
    float left = std::max(0.f, dt);
    elapsed_ += left;
    // Hand the time a finished step did not use to the next one, so the boundaries between
    // steps fall where their durations say, whatever the frame length.
    while (current_ < steps_.size()) {
        ActionInterval* s = steps_[current_].get();
        // For steps of 0.2 and 0.3 with dt 0.25, the first returns 0.05, and the second starts and
        // advances by 0.05 in the same call.
        left = s->step(left);
        if (!target_) return 0.f;  // a callback stopped this sequence (or removed its node)
        if (!s->isDone()) return 0.f;
        if (++current_ < steps_.size()) steps_[current_]->startWithTarget(target_);
    }
    return left;
}

bool Sequence::isDone() const { return current_ >= steps_.size() && !firstTick_; }

void Sequence::update(float t) {
    // Driven by progress (inside an easing): finish every step whose end lies before t and set
    // the step under t to its own progress.
    const float now = t * duration_;
    float begin = 0.f;
    for (size_t i = 0; i < steps_.size(); ++i) {
        ActionInterval* s = steps_[i].get();
        const float end = begin + s->getDuration();
        // Steps before current_ already had their final update; they only add to begin, so their
        // callbacks are not repeated.
        if (i >= current_) {
            if (i > current_ || (i == current_ && s->getTarget() != target_)) {
                s->startWithTarget(target_);
                current_ = i;
            }
            if (now + kTimeEpsilon >= end) {
                s->update(1.f);
                current_ = i + 1;
            } else {
                // For steps of 0.2 and 0.3, t = 0.7 gives now = 0.35: the first step gets
                // update(1), the second (0.35 - 0.2) / 0.3 = 0.5.
                s->update(s->getDuration() > 0.f ? (now - begin) / s->getDuration() : 1.f);
                return;
            }
        }
        begin = end;
    }
}

void Sequence::stop() {
    // Earlier steps are finished and later ones not yet started, so only the current one is
    // running; after the last step current_ equals the size.
    if (current_ < steps_.size()) steps_[current_]->stop();
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<ActionInterval*> copies;
    // ActionInterval inherits a clone() that returns Action*, hence the cast. Progress is not
    // copied, only what the steps were created with.
    for (const RefPtr<ActionInterval>& s : steps_) copies.push_back(static_cast<ActionInterval*>(s->clone()));
    return create(copies);
}

// ---- RepeatForever -------------------------------------------------------------------------

RepeatForever::RepeatForever(ActionInterval* inner) : inner_(inner) {}

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    return makeAutoreleased(new RepeatForever(inner), true);
}

RepeatForever::~RepeatForever() = default;

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    float left = std::max(0.f, dt);
    // A body of 0.5 s with dt 1.2 finishes twice, leaving 0.7 and then 0.2, and the third round
    // stands at 0.2. If the limit is reached, the remaining time is dropped.
    for (int i = 0; i < kMaxRepeatsPerStep; ++i) {
        left = inner_->step(left);
        if (!target_ || !inner_->isDone()) break;  // stopped by a callback, or mid-round
        // Restarting reads the start values anew: a lone MoveTo moves in the first round and then
        // stays at its end, so a visible loop needs a sequence that leads back.
        inner_->startWithTarget(target_);
        if (left <= 0.f && inner_->getDuration() > 0.f) break;
        if (inner_->getDuration() <= 0.f) break;  // an instant body runs once a frame
    }
    return 0.f;
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); }

// ---- EaseInOut -----------------------------------------------------------------------------

EaseInOut::EaseInOut(ActionInterval* inner, float rate) : ActionInterval(inner->getDuration()), inner_(inner), rate_(rate) {}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    // The constructor reads the inner duration, so null is turned away first.
    if (!inner) return nullptr;
    return makeAutoreleased(new EaseInOut(inner, rate), true);
}

EaseInOut::~EaseInOut() = default;

void EaseInOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// The inner step() is never called, so only this wrapper's elapsed_ keeps time.
void EaseInOut::update(float t) { inner_->update(ease(t, rate_)); }

void EaseInOut::stop() {
    inner_->stop();
    ActionInterval::stop();
}

EaseInOut* EaseInOut::clone() const { return create(static_cast<ActionInterval*>(inner_->clone()), rate_); }

float EaseInOut::ease(float t, float rate) {
    // Keeps both pow bases within 0 to 1. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
    // 0.875; the halves meet at 0.5.
    t = std::clamp(t, 0.f, 1.f);
    if (t < 0.5f) return 0.5f * std::pow(2.f * t, rate);
    return 1.f - 0.5f * std::pow(2.f - 2.f * t, rate);
}

// ---- ActionManager -------------------------------------------------------------------------

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // The target is not compared: an action running on one node is refused for another too. An
    // entry already marked removed does not block adding its action again.
    for (const Entry& e : entries_)
        if (e.action.get() == action && !e.removed) return;  // already running
    entries_.push_back({target, action, paused, false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : entries_)
        if (e.action.get() == action && !e.removed) {
            // Marked here and erased by purge(), which waits while an update is running, so that
            // loop keeps its indexes and the action outlives its own step.
            e.removed = true;
            action->stop();
        }
    purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    // Only the first match is removed. Untagged actions carry -1, so that tag matches them.
    for (Entry& e : entries_)
        if (!e.removed && e.target.get() == target && e.action->getTag() == tag) {
            e.removed = true;
            e.action->stop();
            break;
        }
    purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (Entry& e : entries_)
        if (!e.removed && e.target.get() == target) {
            e.removed = true;
            e.action->stop();
        }
    purge();
}

void ActionManager::removeAllActions() {
    for (Entry& e : entries_)
        if (!e.removed) {
            e.removed = true;
            e.action->stop();
        }
    purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (!e.removed && e.target.get() == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.removed && e.target.get() == target) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // Marks the entries present now; an action added later follows the flag given to addAction.
    for (Entry& e : entries_)
        if (e.target.get() == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& e : entries_)
        if (e.target.get() == target) e.paused = false;
}

void ActionManager::update(float dt) {
    // A callback may call update() again; only the outermost call clears updating_ and purges,
    // since its loop still holds a raw pointer and an index.
    const bool outer = !updating_;
    updating_ = true;
    // Actions started by callbacks are appended and first step on the next update.
    const size_t count = entries_.size();
    // Indexes, not iterators, because addAction in a callback can reallocate entries_.
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        Action* action = entries_[i].action.get();
        action->step(dt);
        // The step may have run callbacks that stopped it (or everything) already.
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    if (outer) {
        updating_ = false;
        purge();
    }
}

void ActionManager::purge() {
    if (updating_) return;
    // Finished entries are moved out and erased before they are released, so a call back into the
    // manager finds entries_ consistent. The stable partition keeps running actions in the order
    // they were added.
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
    std::vector<Entry> finished(std::make_move_iterator(keep), std::make_move_iterator(entries_.end()));
    entries_.erase(keep, entries_.end());
    // Let go only now: releasing may destroy targets, whose destructors call back into the
    // manager. Each entry releases its action, then its target.
    finished.clear();
}

}  // namespace engine
