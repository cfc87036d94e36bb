#pragma once
/// Actions: timed changes of a node, advanced in simulated seconds by the ActionManager.
/// A sequence hands the time left over by a finished step to the next one, so one 0.5 s step
/// and twenty 0.025 s steps end at the same moment. Runs with fixed dt are deterministic.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    /// Binds the action to its target (not retained by the action; the manager retains it).
    virtual void startWithTarget(Node* target);
    /// Advances by dt seconds; returns the seconds of dt not used because the action finished
    /// (0 when it is still running).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    /// A fresh copy, not started.
    virtual Action* clone() const = 0;

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

/// An action with a duration; subclasses implement update(t) for t in [0, 1].
class ActionInterval : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    /// Sets the state at progress t (0 = start, 1 = end).
    virtual void update(float t) = 0;
    float getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) : duration_(duration) {}
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool firstTick_ = true;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

private:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1.f, startY_ = 1.f, endX_, endY_;
};

/// Rotates to an absolute angle (degrees, clockwise) along the shorter way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    RotateTo(float d, float a) : ActionInterval(d), end_(a) {}
    float start_ = 0.f, delta_ = 0.f, end_;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

private:
    MoveTo(float d, Vec2 p) : ActionInterval(d), end_(p) {}
    Vec2 start_, end_;
};

/// Changes the opacity to an absolute value (0 transparent .. 255 opaque); the children's opacity
/// follows, as opacity is multiplied down the tree when drawing.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

private:
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    float start_ = 255.f;
    uint8_t end_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    DelayTime* clone() const override;

private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

/// Calls a function once, instantly.
class CallFunc : public ActionInterval {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CallFunc* clone() const override;

private:
    explicit CallFunc(std::function<void()> fn) : ActionInterval(0.f), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
};

/// Runs its steps one after another (retains them).
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<ActionInterval*> steps);
    static Sequence* create(const std::vector<ActionInterval*>& steps);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;

private:
    explicit Sequence(const std::vector<ActionInterval*>& steps);
    std::vector<RefPtr<ActionInterval>> steps_;
    size_t current_ = 0;
};

/// Repeats an interval action forever (retains it).
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;

private:
    explicit RepeatForever(ActionInterval* inner);
    RefPtr<ActionInterval> inner_;
};

/// In-out easing: progress t is mapped through (2t)^rate / 2 for t < 0.5 and
/// 1 - (2 - 2t)^rate / 2 after.
class EaseInOut : public ActionInterval {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    ~EaseInOut() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    EaseInOut* clone() const override;
    static float ease(float t, float rate);

private:
    EaseInOut(ActionInterval* inner, float rate);
    RefPtr<ActionInterval> inner_;
    float rate_;
};

/// Owns the running actions of every node; advanced once per frame by the Runtime.
class ActionManager {
public:
    /// Retains the action and its target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    void removeAllActions();

private:
    struct Entry {
        RefPtr<Node> target;  // declared first: an entry lets go of its action before its target
        RefPtr<Action> action;
        bool paused;
        bool removed;
    };
    std::vector<Entry> entries_;
    bool updating_ = false;
    void purge();
};

}  // namespace engine
