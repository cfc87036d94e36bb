#pragma once
/// Placement of a node on one axis: absolute, next to a reference node, from an edge of a
/// container (shrinking the scale to fit), or centred. Every function also sets the node's scale.
///
/// Offsets, gaps, margins and the configured scale are in design units and are multiplied by
/// the node's layout factor F (see layoutFactor). The container size S is the window size
/// (UiHost::winSize) when the container is null or is the current layer, else the container's
/// content size.
#include "engine/Node.h"

class Position {
public:
    /// The factor that turns design units into the units of `node`'s parent: the layout scale
    /// factor (UiHost::scale) for a node on a screen, whose parent is a layer or a scene
    /// spanning the window; 1 for a node inside another element, whose own scale already
    /// carries the layout scale factor (otherwise every level of nesting would shrink by it).
    static float layoutFactor(const engine::Node* node);

    /// x = F·x, scale F; `other` is ignored.
    static void setX(engine::Node* node, float x, engine::Node* other = nullptr);
    /// y = F·y, scale F; `other` is ignored.
    static void setY(engine::Node* node, float y, engine::Node* other = nullptr);
    /// Right of `ref` with a gap (design units); scale F.
    static void afterX(engine::Node* node, float gap, engine::Node* ref);
    /// Left of `ref` with a gap; scale F.
    static void beforeX(engine::Node* node, float gap, engine::Node* ref);
    /// Above `ref` with a gap; scale F.
    static void afterY(engine::Node* node, float gap, engine::Node* ref);
    /// Below `ref` with a gap; scale F.
    static void beforeY(engine::Node* node, float gap, engine::Node* ref);

    /// Left edge `offset` from the container's left edge at scale F·`scale`, shrunk so the node
    /// fits in `extent` (0 = the container's width, ≤ −1 = no fitting) less offset and
    /// `oppositeMargin`.
    static void fromLL(engine::Node* node, float offset, float extent, float scale, float oppositeMargin,
                       engine::Node* container);
    /// Right edge `offset` from the container's right edge; fitting as fromLL.
    static void fromRL(engine::Node* node, float offset, float extent, float scale, float oppositeMargin,
                       engine::Node* container);
    /// Top edge `offset` below the container's top edge; fitting on heights.
    static void fromTL(engine::Node* node, float offset, float extent, float scale, float oppositeMargin,
                       engine::Node* container);
    /// Bottom edge `offset` above the container's bottom edge; fitting on heights.
    static void fromBL(engine::Node* node, float offset, float extent, float scale, float oppositeMargin,
                       engine::Node* container);

    /// Centres horizontally, shifted by F·trunc(e/2) with e = b − a on the window or the current
    /// layer and e = a − b in any other container (a, b: left and right margins); scale F.
    static void fromCxL(engine::Node* node, int a, int b, engine::Node* container);
    /// Centres vertically, as fromCxL with top (a) and bottom (b) margins; scale F.
    static void fromCyL(engine::Node* node, int a, int b, engine::Node* container);

    /// A node on a screen that is drawn wider or taller than the window (a dialog's panel or the
    /// pack list on a tall, narrow phone) is shrunk until it fits, about the middle of its box,
    /// then moved the least distance that puts it inside the window. A node that fits is left as
    /// it is, and so are a backdrop larger than the window both ways (it is meant to be cropped)
    /// and a node inside another element.
    static void keepInWindow(engine::Node* node);
};
