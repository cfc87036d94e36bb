/*
 * Keeps a list of polygons in the node's own coordinates and builds their triangles afresh on
 * every draw. Polygons pile up in the list until clear empties it. Drawing tints the colours,
 * moves the points to world space and hands everything to the renderer as one untextured batch, in
 * the order the polygons were added.
 */
#include "engine/DrawNode.h"

#include <cmath>

#include "engine/Renderer.h"

namespace engine {

DrawNode* DrawNode::create() {
    auto* d = new DrawNode();
    return makeAutoreleased(d, d->init());
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!vertices || count < 3) return;
    polygons_.push_back(Polygon{std::vector<Vec2>(vertices, vertices + count), fill, borderWidth, border});
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 v[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    // Border width 0 means no outline, so the border colour passed here has no effect.
    drawPolygon(v, 4, color, 0.f, color);
}

void DrawNode::clear() { polygons_.clear(); }

static uint8_t channel(float f) {
    // Negated so that NaN also gives 0 instead of reaching the cast.
    if (!(f > 0.f)) return 0;
    if (f >= 1.f) return 255;
    return static_cast<uint8_t>(f * 255.f + 0.5f);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (polygons_.empty()) return;
    std::vector<Vertex> verts;
    std::vector<int> idx;
    auto tint = [&](const Color4F& c) {
        // The node's colour scales red, green and blue only; alpha takes the opacity passed in.
        return Color4B(channel(c.r * color_.r / 255.f), channel(c.g * color_.g / 255.f),
                       channel(c.b * color_.b / 255.f), channel(c.a * opacity));
    };
    for (const Polygon& p : polygons_) {
        Color4B fill = tint(p.fill);
        int n = static_cast<int>(p.vertices.size());
        if (fill.a > 0) {
            // A fan: the polygons drawn here are convex.
            int base = static_cast<int>(verts.size());
            for (const Vec2& v : p.vertices) verts.push_back({toWorld.apply(v), fill, Vec2()});
            // Five points give (0,1,2), (0,2,3) and (0,3,4), each shifted by base.
            for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {base, base + i, base + i + 1});
        }
        Color4B edge = tint(p.border);
        if (p.borderWidth > 0.f && edge.a > 0) {
            // Each edge as a band of the border width centred on it.
            float half = p.borderWidth * 0.5f;
            for (int i = 0; i < n; ++i) {
                Vec2 a = p.vertices[i], b = p.vertices[(i + 1) % n];
                Vec2 d = b - a;
                float len = d.length();
                // Repeated points make an edge without direction, and the divisions by len below
                // would fail.
                if (len <= 0.f) continue;
                // For an edge from (0,0) to (10,0) with width 2, nrm is (0,1) and ext is (1,0), so
                // the band spans (-1,-1) to (11,1).
                Vec2 nrm(-d.y / len * half, d.x / len * half);
                Vec2 ext(d.x / len * half, d.y / len * half);  // square caps close the corners
                int base = static_cast<int>(verts.size());
                verts.push_back({toWorld.apply(a - ext + nrm), edge, Vec2()});
                verts.push_back({toWorld.apply(b + ext + nrm), edge, Vec2()});
                verts.push_back({toWorld.apply(b + ext - nrm), edge, Vec2()});
                verts.push_back({toWorld.apply(a - ext - nrm), edge, Vec2()});
                idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
    }
    if (!idx.empty()) renderer.drawTriangles(nullptr, verts, idx, blend_);
}

}  // namespace engine
