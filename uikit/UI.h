#pragma once
/// Builders of screen elements from the configuration tree: sprites ("spt_"), buttons ("btn_")
/// and TTF labels ("lbl_"), their stacking order, layout and animations. Every builder returns the
/// new node, already added to its parent and named after its configuration element, or null when
/// the element is missing, hidden or cannot be made.
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"

class XmlNode;
class NLayer;
class NSprite;
class NButton;

class UI {
public:
    /// The sprite element `name` of the screen `layer`: "config.ui." + uiName + "." + name, else
    /// "config.ui.default." + name; built into `layer`.
    static NSprite* parseSpt(const std::string& name, NLayer* layer);
    /// The sprite described by `configNode`, built into `parent`; `layer` (may be null) gives the
    /// paddings.
    static NSprite* parseSpt(XmlNode* configNode, engine::Node* parent, NLayer* layer);
    /// The button element `name` of the screen `layer` (same lookup as parseSpt), built into it.
    static NButton* parseBtn(const std::string& name, NLayer* layer);
    /// The button described by `configNode`, built into `parent` and registered for touches with
    /// `layer` (null layer: nothing is built).
    static NButton* parseBtn(XmlNode* configNode, engine::Node* parent, NLayer* layer);
    /// The TTF label described by `configNode`, styled by its "style" and "style_inline", built
    /// into `parent`; null without an effective style or when the font cannot be loaded.
    static engine::Label* parseLbl(XmlNode* configNode, engine::Node* parent, NLayer* layer);
    /// Builds every label under the "labels" child of `configNode` into `parent`, in key order.
    static void processLbls(XmlNode* configNode, engine::Node* parent, NLayer* layer);
    /// Sets the node's local z-order from "z_index" (whole integer, default 1).
    static void parseZIndex(engine::Node* node, XmlNode* configNode);
    /// Places `node` from its "position" configuration node (null: centred on the window); the
    /// paddings are the layer's, in design units.
    static void parsePosition(engine::Node* node, XmlNode* positionNode, float top, float right, float bottom,
                              float left);
    /// Attaches the configured animations of the element `configNode` to `node`: for buttons the
    /// press and release animations and the pulse of the set "action" (default "btn_default"); for
    /// other nodes only the pulse of an explicit "action".
    static void parseAction(engine::Node* node, XmlNode* configNode, bool isButton);
};
