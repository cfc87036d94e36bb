#pragma once
/// Filled polygons and rectangles drawn as triangles.
#include <vector>

#include "engine/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    /// A convex polygon filled with `fill`, outlined with `border` when borderWidth > 0.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    /// The filled axis-aligned rectangle from `origin` to `destination`.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear();
    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }

    struct Polygon {
        std::vector<Vec2> vertices;
        Color4F fill;
        float borderWidth;
        Color4F border;
    };
    const std::vector<Polygon>& getPolygons() const { return polygons_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

private:
    DrawNode() = default;
    std::vector<Polygon> polygons_;
    BlendFunc blend_ = BlendFunc::AlphaNonPremultiplied;
};

}  // namespace engine
