#pragma once
/// A sprite that reacts to touches. It keeps seven replaceable callbacks (four touch phases, a
/// click, a press and a release animation), a pressed flag and the name of its click sound.
/// Touches reach it through its layer's shared listener (NLayer::addListener, NButtonEvents).
#include <functional>
#include <string>

#include "engine/Action.h"
#include "engine/Touch.h"
#include "uikit/NSprite.h"

class NButton : public NSprite {
public:
    /// Called with the touch and its event; returns nothing.
    using TouchCB = std::function<void(engine::Touch*, engine::Event*)>;
    /// Gives the animation to run on the button (a new, autoreleased action) or null for none.
    using ActionCB = std::function<engine::Action*(engine::Touch*, engine::Event*)>;

    /// A new button (autoreleased) showing the image `file`, callbacks at their defaults. When the
    /// image cannot be loaded the button still exists, with an empty content size (never hit).
    static NButton* create(const std::string& file);
    ~NButton() override;

    /// A touch began on the button: sets `pressed`, calls touchBeganCB, runs the press animation.
    /// Returns true (the touch is claimed).
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    /// The touch ended (anywhere): calls touchEndedCB and, when the button was pressed, runs the
    /// release animation, plays `clickSound` and then calls clickCB; clears `pressed`.
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// A click without a finger (the back key pressing a screen's back button): plays
    /// `clickSound` and calls clickCB as the end of a tap does, with a null touch and an event
    /// whose current target is the button.
    void click();
    /// Calls touchMovedCB.
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    /// The touch was cancelled: calls touchCancelledCB, runs the release animation when pressed,
    /// clears `pressed`. Never clicks, never plays a sound.
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    /// The default touch callback: does nothing.
    void defaultNTouchCB(engine::Touch* touch, engine::Event* event);
    /// The default animation callback: no action.
    engine::Action* defaultNActionCB(engine::Touch* touch, engine::Event* event);

    TouchCB touchBeganCB;
    TouchCB touchMovedCB;
    TouchCB touchEndedCB;
    TouchCB touchCancelledCB;
    /// The click: called when a pressed button is released (after the click sound).
    TouchCB clickCB;
    ActionCB pressActionCB;
    ActionCB releaseActionCB;
    /// The click sound of every button unless one says otherwise.
    static constexpr const char* kClickSound = "tab";
    /// Name of the sound played on a click ("sounds/" + name + ".mp3").
    std::string clickSound = kClickSound;
    /// Name of the button's animation set under "config.ui.actions." (set by UI::parseAction).
    std::string actionName;
    /// True from the start of a touch on the button until that touch ends or is cancelled.
    bool pressed = false;

protected:
    NButton();
};
