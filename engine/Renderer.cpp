// The one renderer: flattens the node tree into draw order and hands each node its transform.
#include "engine/Renderer.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// One node's draw call, with everything inherited from its ancestors already worked out, so items
// can be reordered without walking the tree again.
struct DrawItem {
    Node* node;
    AffineTransform toWorld;
    float opacity;
    int clip;  // index into the clip list, -1 for none
};

// The flag is kept beside the rectangle because setClip treats an empty rectangle as no clip at
// all.
struct Clip {
    Rect rect;
    bool empty;
};

class Flattener {
public:
    std::vector<DrawItem> items;
    std::vector<Clip> clips;

    // Appends the subtree in local draw order. Opacity multiplies down the tree: a parent at 0.5
    // and a node at 51 give 0.5 * 0.2 = 0.1. evenHidden is not passed on, so it excuses only the
    // starting node.
    void collect(Node* node, const AffineTransform& parent, float parentOpacity, int clip, bool evenHidden = false) {
        if (!node->isVisible() && !evenHidden) return;
        AffineTransform toWorld = parent * node->getNodeToParentTransform();
        float opacity = parentOpacity * (node->getOpacity() / 255.f);
        int childClip = clip;
        if (node->clipsChildren()) {
            Rect r = toWorld.apply(Rect(Vec2(), node->getContentSize()));
            bool empty = r.size.width <= 0.f || r.size.height <= 0.f;
            // Nested clips intersect. An outer x range of 0..100 and an inner one of 80..150 leave
            // 80..100; an inner 120..150 gives x1 - x0 = -20, held at width 0 and marked empty.
            if (clip >= 0) {
                const Clip& outer = clips[clip];
                float x0 = std::max(r.getMinX(), outer.rect.getMinX());
                float y0 = std::max(r.getMinY(), outer.rect.getMinY());
                float x1 = std::min(r.getMaxX(), outer.rect.getMaxX());
                float y1 = std::min(r.getMaxY(), outer.rect.getMaxY());
                r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
                empty = empty || outer.empty || x1 <= x0 || y1 <= y0;
            }
            // The outer reference above is out of scope by now, which matters because this push
            // may move the list. Items hold indices for the same reason.
            clips.push_back({r, empty});
            childClip = static_cast<int>(clips.size()) - 1;
        }
        const auto& children = node->getChildren();
        size_t i = 0;
        // Stops at the first child whose z is not negative, so it relies on the children being in
        // ascending z order.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            collect(children[i], toWorld, opacity, childClip);
        // The node takes the clip it inherited, not childClip: its own rectangle limits its
        // descendants only.
        items.push_back({node, toWorld, opacity, clip});
        for (; i < children.size(); ++i) collect(children[i], toWorld, opacity, childClip);
    }
};

void drawTree(Renderer& renderer, Node* root) {
    if (!root) return;
    Flattener f;
    f.collect(root, AffineTransform::IDENTITY, 1.f, -1);
    // Stability keeps local order among equal global z. Each item carries its clip index, so a
    // node moved by global z is still clipped by its ancestors.
    std::stable_sort(f.items.begin(), f.items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.node->getGlobalZOrder() < b.node->getGlobalZOrder();
    });
    int current = -1;
    for (const DrawItem& item : f.items) {
        // Skipped before setClip, since passing an empty rectangle would lift the restriction and
        // show the content.
        if (item.clip >= 0 && f.clips[item.clip].empty) continue;
        if (item.clip != current) {
            if (item.clip < 0)
                renderer.clearClip();
            else
                renderer.setClip(f.clips[item.clip].rect);
            current = item.clip;
        }
        if (item.opacity > 0.f) item.node->draw(renderer, item.toWorld, item.opacity);
    }
    if (current >= 0) renderer.clearClip();
}

std::vector<Renderer*>& targetStack() {
    static std::vector<Renderer*> stack;
    return stack;
}

}  // namespace

void Renderer::renderScene(Node* scene) {
    beginFrame();
    drawTree(*this, scene);
    endFrame();
}

void Renderer::renderSubtree(Node* root) { drawTree(*this, root); }

void Renderer::prepare(Node* root) {
    if (!root) return;
    Flattener f;
    const Node* parent = root->getParent();
    // Unlike drawTree, this starts from the parent's world transform, so text is prepared at the
    // scale it will have on screen. Sorting and clips are ignored because nothing is drawn.
    f.collect(root, parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY, 1.f, -1, true);
    preparing_ = true;
    for (const DrawItem& item : f.items) item.node->draw(*this, item.toWorld, 1.f);
    preparing_ = false;
}

void Node::visit() {
    // Does nothing when no target is open.
    if (Renderer* target = Renderer::currentTarget()) target->renderSubtree(this);
}

void Renderer::pushTarget(Renderer* target) { targetStack().push_back(target); }

void Renderer::popTarget(Renderer* target) {
    auto& s = targetStack();
    auto it = std::find(s.rbegin(), s.rend(), target);
    // A reverse iterator's base lies one past its element, hence the step. With A, B, A on the
    // stack, popping A removes the last one and leaves A, B. An unknown target changes nothing.
    if (it != s.rend()) s.erase(std::next(it).base());
}

Renderer* Renderer::currentTarget() {
    auto& s = targetStack();
    return s.empty() ? nullptr : s.back();
}

}  // namespace engine
