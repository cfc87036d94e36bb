#pragma once
/// The one renderer: draws a node tree in draw order through a back end that takes textured
/// triangles. The SDL back end (engine/sdl/) targets a window, an offscreen surface, or a
/// render texture.
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

/// One vertex: position in world points (y up), colour, texture coordinates (0..1, v down).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws the whole scene: the tree flattened in local order, stably sorted by global z.
    void renderScene(Node* scene);
    /// Draws a subtree (its own transform applied, not its parents').
    void renderSubtree(Node* root);
    /// Makes ready, without drawing anything, what drawing `root`'s subtree costs the first time
    /// (its labels' text pictures at the size they are shown, its pictures handed to the back
    /// end): a node about to be shown is prepared a frame ahead, so the frame that shows it
    /// draws only. `root` itself may be hidden (it is placed as its parents place it); hidden
    /// nodes below it are passed over, and every other one counts as fully opaque.
    void prepare(Node* root);

    /// Back-end primitives, in world points (the back end maps them to its target's pixels).
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    /// Triangles (3 vertices each, or indexed when `indices` is non-empty); texture may be null.
    virtual void drawTriangles(Texture2D* texture, const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices, BlendFunc blend) = 0;
    /// Restricts drawing to a world-space rectangle; an empty rectangle clears the clip.
    virtual void setClip(const Rect& worldRect) = 0;
    virtual void clearClip() = 0;
    /// Target pixels per world unit in the frame being drawn (text is rendered at the size it
    /// is shown with it); 1 unless the back end maps world units otherwise.
    virtual float pixelsPerUnit() const { return 1.f; }
    /// The colour beginFrame clears the target to.
    virtual void setClearColor(const Color4B& c) = 0;
    /// What the target shows, as straight RGBA (rows bottom-up when `bottomUp`); false when the
    /// target cannot be read back.
    virtual bool readPixels(Bitmap& out, bool bottomUp) const = 0;

    /// The stack of render-texture targets: between RenderTexture::begin and end, Node::visit()
    /// draws into the innermost one.
    static void pushTarget(Renderer* target);
    static void popTarget(Renderer* target);
    /// The innermost open target, or null outside begin/end.
    static Renderer* currentTarget();

protected:
    /// True while `prepare` runs: drawTriangles then only readies its texture.
    bool isPreparing() const { return preparing_; }

private:
    bool preparing_ = false;
};

}  // namespace engine
