/*
 * Turns touch phases into callbacks, animations and clicks. A touch sets `pressed` at its
 * beginning, and its end or cancellation clears it; only an end that still finds the flag set
 * clicks. In each phase the plain touch callback runs before the animation callback is asked for
 * an action. The handlers hold a reference to the button, because a callback may remove it from
 * the tree.
 */
#include "uikit/NButton.h"

#include "uikit/UiHost.h"

// The defaults capture the raw `this`, so a copy of one must not be called after the button is
// gone.
NButton::NButton() {
    touchBeganCB = [this](engine::Touch* t, engine::Event* e) { defaultNTouchCB(t, e); };
    touchMovedCB = [this](engine::Touch* t, engine::Event* e) { defaultNTouchCB(t, e); };
    touchEndedCB = [this](engine::Touch* t, engine::Event* e) { defaultNTouchCB(t, e); };
    touchCancelledCB = [this](engine::Touch* t, engine::Event* e) { defaultNTouchCB(t, e); };
    clickCB = [this](engine::Touch* t, engine::Event* e) { defaultNTouchCB(t, e); };
    pressActionCB = [this](engine::Touch* t, engine::Event* e) { return defaultNActionCB(t, e); };
    releaseActionCB = [this](engine::Touch* t, engine::Event* e) { return defaultNActionCB(t, e); };
}

NButton::~NButton() = default;

NButton* NButton::create(const std::string& file) {
    auto* button = new NButton();
    // A button whose image is missing still exists (empty, never hit) so callers can wire it.
    bool ok = button->initWithFile(file) || button->init();
    return engine::makeAutoreleased(button, ok);
}

void NButton::defaultNTouchCB(engine::Touch*, engine::Event*) {}

engine::Action* NButton::defaultNActionCB(engine::Touch*, engine::Event*) { return nullptr; }

bool NButton::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<NButton> keep(this);  // a callback may remove the button from the tree
    pressed = true;
    if (touchBeganCB) touchBeganCB(touch, event);
    if (pressActionCB) {
        if (engine::Action* action = pressActionCB(touch, event)) runAction(action);
    }
    return true;
}

void NButton::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<NButton> keep(this);  // clickCB may close the dialog that holds this button
    // Runs before `pressed` is tested, so this callback can clear the flag to stop both the
    // release animation and the click.
    if (touchEndedCB) touchEndedCB(touch, event);
    engine::Action* action = releaseActionCB ? releaseActionCB(touch, event) : nullptr;
    // The release callback is asked even when the button is not pressed; its action is then
    // dropped without running.
    if (action && !pressed) {
        pressed = false;
        return;
    }
    if (action) runAction(action);
    if (pressed) {
        UiHost::play(clickSound);
        if (clickCB) clickCB(touch, event);
    }
    // Cleared last, so clickCB still sees `pressed` as true.
    pressed = false;
}

void NButton::click() {
    engine::RefPtr<NButton> keep(this);  // clickCB may close the dialog that holds this button
    // The event lives on the stack, so clickCB must not keep its pointer, and it must cope with
    // the null touch. `pressed` and the animations play no part here.
    engine::Event event(engine::Event::Kind::TouchEnded);
    event.setCurrentTarget(this);
    UiHost::play(clickSound);
    if (clickCB) clickCB(nullptr, &event);
}

// NButtonEvents calls touchMovedCB directly, so code added here would not run for the moves it
// routes.
void NButton::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<NButton> keep(this);
    if (touchMovedCB) touchMovedCB(touch, event);
}

void NButton::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<NButton> keep(this);
    if (touchCancelledCB) touchCancelledCB(touch, event);
    engine::Action* action = releaseActionCB ? releaseActionCB(touch, event) : nullptr;
    if (action && pressed) runAction(action);
    pressed = false;
}
