#include "uikit/Position.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "uikit/UiHost.h"

using engine::Node;
using engine::Size;

namespace {

Node* currentLayer() {
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    return scene ? scene->getChildByName("current_layer") : nullptr;
}

bool isWindow(Node* container) { return !container || container == currentLayer(); }

/// The size a placement measures against: the window for no container or the current layer.
Size containerSize(Node* container) {
    return isWindow(container) ? UiHost::winSize() : container->getContentSize();
}

/// The scale F·`scale` of an edge placement, shrunk so that a node `length` long fits in `extent`
/// (0: the container's length) less the offset and the opposite margin; an extent of -1 or less
/// turns fitting off.
float fit(float F, float length, float offset, float extent, float scale, float oppositeMargin,
          float containerLength) {
    scale *= F;
    if (extent <= -1.f) return scale;
    if (extent == 0.f) extent = containerLength;
    const float room = extent - (offset + oppositeMargin) * F;
    const float needed = length * scale;
    // An empty node needs no room (and must not divide by zero); no room at all gives scale 0
    // rather than a mirrored node.
    if (needed > 0.f && room < needed) scale = std::max(0.f, room / length);
    return scale;
}

}  // namespace

namespace {

/// A layer or a scene: it spans the window in world units and carries no layout scale itself.
bool spansTheWindow(const Node* n) {
    return dynamic_cast<const engine::Layer*>(n) || dynamic_cast<const engine::Scene*>(n);
}

}  // namespace

float Position::layoutFactor(const Node* node) {
    const Node* parent = node ? node->getParent() : nullptr;
    return !parent || spansTheWindow(parent) ? UiHost::scale() : 1.f;
}

void Position::setX(Node* node, float x, Node*) {
    const float F = layoutFactor(node);
    node->setPositionX(F * x);
    node->setScale(F);
}

void Position::setY(Node* node, float y, Node*) {
    const float F = layoutFactor(node);
    node->setPositionY(F * y);
    node->setScale(F);
}

void Position::afterX(Node* node, float gap, Node* ref) {
    const float F = layoutFactor(node);
    const Size r = ref->getContentSize();
    const float rax = ref->getAnchorPointInPoints().x;
    node->setPositionX(ref->getPositionX() + F * ((r.width - rax) + gap + node->getAnchorPointInPoints().x));
    node->setScale(F);
}

void Position::beforeX(Node* node, float gap, Node* ref) {
    const float F = layoutFactor(node);
    const float rax = ref->getAnchorPointInPoints().x;
    node->setPositionX(ref->getPositionX() - F * (rax + gap + node->getAnchorPointInPoints().x));
    node->setScale(F);
}

void Position::afterY(Node* node, float gap, Node* ref) {
    const float F = layoutFactor(node);
    const Size r = ref->getContentSize();
    const float ray = ref->getAnchorPointInPoints().y;
    node->setPositionY(ref->getPositionY() + F * ((r.height - ray) + gap + node->getAnchorPointInPoints().y));
    node->setScale(F);
}

void Position::beforeY(Node* node, float gap, Node* ref) {
    const float F = layoutFactor(node);
    const float ray = ref->getAnchorPointInPoints().y;
    node->setPositionY(ref->getPositionY() - F * (ray + gap + node->getAnchorPointInPoints().y));
    node->setScale(F);
}

void Position::fromLL(Node* node, float offset, float extent, float scale, float oppositeMargin, Node* container) {
    const Size S = containerSize(container);
    const float F = layoutFactor(node);
    const float c = fit(F, node->getContentSize().width, offset, extent, scale, oppositeMargin, S.width);
    node->setPositionX(c * node->getAnchorPointInPoints().x + F * offset);
    node->setScale(c);
}

void Position::fromRL(Node* node, float offset, float extent, float scale, float oppositeMargin, Node* container) {
    const Size S = containerSize(container);
    const float F = layoutFactor(node);
    const float w = node->getContentSize().width;
    const float c = fit(F, w, offset, extent, scale, oppositeMargin, S.width);
    node->setPositionX(S.width + c * node->getAnchorPointInPoints().x - (c * w + F * offset));
    node->setScale(c);
}

void Position::fromTL(Node* node, float offset, float extent, float scale, float oppositeMargin, Node* container) {
    const Size S = containerSize(container);
    const float F = layoutFactor(node);
    const float h = node->getContentSize().height;
    const float c = fit(F, h, offset, extent, scale, oppositeMargin, S.height);
    node->setPositionY(S.height + c * node->getAnchorPointInPoints().y - (c * h + F * offset));
    node->setScale(c);
}

void Position::fromBL(Node* node, float offset, float extent, float scale, float oppositeMargin, Node* container) {
    const Size S = containerSize(container);
    const float F = layoutFactor(node);
    const float c = fit(F, node->getContentSize().height, offset, extent, scale, oppositeMargin, S.height);
    node->setPositionY(c * node->getAnchorPointInPoints().y + F * offset);
    node->setScale(c);
}

namespace {

/// The centring shift: the margin difference (sign by container kind) halved toward zero.
float centringShift(float F, int a, int b, Node* container) {
    const int e = isWindow(container) ? b - a : a - b;
    return e == 0 ? 0.f : F * static_cast<float>(e / 2);
}

}  // namespace

// The node is centred as it is drawn, at the scale F it is given.
void Position::fromCxL(Node* node, int a, int b, Node* container) {
    const Size S = containerSize(container);
    const float F = Position::layoutFactor(node);
    float f = (S.width - F * node->getContentSize().width) * 0.5f + F * node->getAnchorPointInPoints().x;
    if (container && (node->getAnchorPoint().x != 0.5f || container->getAnchorPoint().x != 0.5f))
        f -= container->getAnchorPointInPoints().x;
    node->setPositionX(f + centringShift(F, a, b, container));
    node->setScale(F);
}

void Position::fromCyL(Node* node, int a, int b, Node* container) {
    const Size S = containerSize(container);
    const float F = Position::layoutFactor(node);
    float f = (S.height - F * node->getContentSize().height) * 0.5f + F * node->getAnchorPointInPoints().y;
    if (container && (node->getAnchorPoint().y != 0.5f || container->getAnchorPoint().y != 0.5f))
        f -= container->getAnchorPointInPoints().y;
    node->setPositionY(f + centringShift(F, a, b, container));
    node->setScale(F);
}

void Position::keepInWindow(Node* node) {
    const Node* parent = node->getParent();
    if (!parent || !spansTheWindow(parent)) return;
    const Size S = UiHost::winSize();
    const Size n = node->getContentSize();
    const float s = node->getScaleX(), w = n.width * s, h = n.height * s;
    const bool wide = w > S.width, tall = h > S.height;
    // Nothing to do for a node that fits, nor for one that covers the window both ways (a
    // backdrop, meant to be cropped).
    if (!(w > 0.f && h > 0.f) || wide == tall) return;
    const float k = std::min(S.width / w, S.height / h);
    const engine::Vec2 a = node->getAnchorPointInPoints();
    const float midX = node->getPositionX() - a.x * s + w * 0.5f, midY = node->getPositionY() - a.y * s + h * 0.5f;
    const float x0 = std::clamp(midX - w * k * 0.5f, 0.f, S.width - w * k);
    const float y0 = std::clamp(midY - h * k * 0.5f, 0.f, S.height - h * k);
    node->setScale(s * k);
    node->setPosition(engine::Vec2(x0 + a.x * s * k, y0 + a.y * s * k));
}
