#pragma once
/// A modal panel built from "config.ui.dialogs." + name over the running scene: the owner
/// layer's overlay blocks the screen; the dialog's own buttons work through its own listener.
/// A dialog whose "action" names an animation set with "enter.params" (from scale, seconds)
/// comes in with that entrance: its container grows from that fraction of its size and fades in.
#include <string>

#include "engine/Label.h"
#include "uikit/NLayer.h"

class XmlNode;
class NSprite;
class NButton;

class NDialog : public NLayer {
public:
    /// An empty dialog (autoreleased).
    static NDialog* create();
    /// Builds and shows the dialog `name` over `layer` (its owner), named "dialog", in the running
    /// scene; null (and nothing changed) when "config.ui.dialogs." + name does not exist.
    static NDialog* parse(const std::string& name, NLayer* layer);
    /// Builds the "btn_", "spt_" and "lbl_" children of `configNode` into `parent`, in key order,
    /// and recursively their own children.
    static void parseChilds(engine::Node* parent, XmlNode* configNode, NDialog* dialog);
    /// The dialog containing `node` (or `node` itself), or null.
    static NDialog* getDialog(engine::Node* node);

    /// The direct child `name` of the dialog's "container", or null.
    engine::Node* getNode(const std::string& name) const;
    /// getNode(name) when it is a sprite (buttons included), else null.
    NSprite* getSpt(const std::string& name) const;
    /// getNode(name) when it is a button, else null.
    NButton* getBtn(const std::string& name) const;
    /// getNode(name) when it is a TTF label, else null.
    engine::Label* getLbl(const std::string& name) const;

    /// The animation set named by the dialog's "action" ("config.ui.actions." + action), or null.
    XmlNode* getAnimationSet() const { return animationSet_; }

    /// Closes the dialog: lowers its own and its owner's overlay and removes it from the scene.
    void hide();

    /// For a dialog the game opens by itself (not at a tap), once it is set up: hides it and its
    /// overlay and shows them two frames on, the frame between making its text pictures and
    /// handing its pictures to the renderer, so that the frame that shows it only draws. The
    /// overlay blocks the screen throughout; the dialog's animations stand still until it shows.
    void showWhenPrepared();

protected:
    NDialog() = default;

private:
    /// The owner layer's overlay (the dimming), or null.
    engine::Node* ownerOverlay() const;
    static constexpr const char* kShowKey = "dialog_show";
    XmlNode* animationSet_ = nullptr;  // owned by the configuration registry
};
