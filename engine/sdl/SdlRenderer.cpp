#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Runtime.h"
#include "engine/View.h"

namespace engine {
namespace sdl {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {}

SdlRenderer::~SdlRenderer() {
    releaseUploads();
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::releaseUploads() {
    for (auto& [tex, up] : uploads_) {
        if (up.texture) SDL_DestroyTexture(up.texture);
        tex->release();
    }
    uploads_.clear();
}

AffineTransform SdlRenderer::worldToPixel() const {
    View* view = mapping_ == Mapping::View ? Runtime::getInstance()->getView() : nullptr;
    if (!view) {
        // One point per pixel, y flipped about the target's height.
        return AffineTransform{1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(height_)};
    }
    // The view's map is affine; read it off three points so any resolution policy works.
    Vec2 o = view->worldToFrame(Vec2(0.f, 0.f));
    Vec2 ex = view->worldToFrame(Vec2(1.f, 0.f)) - o;
    Vec2 ey = view->worldToFrame(Vec2(0.f, 1.f)) - o;
    // The view's frame may differ from the target (a high-density window): scale to fit.
    Size frame = view->getFrameSize();
    float sx = frame.width > 0 ? width_ / frame.width : 1.f;
    float sy = frame.height > 0 ? height_ / frame.height : 1.f;
    return AffineTransform{ex.x * sx, ex.y * sy, ey.x * sx, ey.y * sy, o.x * sx, o.y * sy};
}

void SdlRenderer::beginFrame() {
    triangles_ = 0;
    toPixel_ = worldToPixel();
    if (!renderer_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
    // Let go of uploaded copies of textures that nobody else holds any more.
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->first->getReferenceCount() <= 1) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it->first->release();
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

SdlRenderer::Upload* SdlRenderer::uploadedTexture(Texture2D* texture) {
    SDL_Surface* src = texture->getSurface();
    if (!src || !renderer_) return nullptr;
    auto it = uploads_.find(texture);
    if (it == uploads_.end()) {
        texture->retain();
        it = uploads_.emplace(texture, Upload{}).first;
        it->second.generation = texture->getGeneration() + 1;  // force the first upload
    }
    Upload& up = it->second;
    if (up.texture && up.generation == texture->getGeneration()) return &up;
    if (up.texture && (up.width != src->w || up.height != src->h)) {
        SDL_DestroyTexture(up.texture);
        up.texture = nullptr;
    }
    if (!up.texture) {
        // ARGB8888 is the format the software blitters are fastest with.
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, src->w, src->h);
        if (!up.texture) return nullptr;
        SDL_SetTextureScaleMode(up.texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        up.width = src->w;
        up.height = src->h;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(src->w) * src->h);
    SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch, SDL_PIXELFORMAT_ARGB8888,
                      pixels.data(), src->w * 4);
    SDL_UpdateTexture(up.texture, nullptr, pixels.data(), src->w * 4);
    up.opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
    up.generation = texture->getGeneration();
    return &up;
}

// A quad whose texture u axis runs up or down the target (a sprite turned by a quarter).
static bool isTransposedQuad(const std::vector<SDL_Vertex>& q) {
    float dx = q[1].position.x - q[0].position.x, dy = q[1].position.y - q[0].position.y;
    return std::fabs(dx) < 0.01f && std::fabs(dy) >= 0.01f;
}

// A textured rectangle of one colour, upright, mirrored or turned by quarter turns, goes through
// SDL_RenderCopy: the software renderer blits such copies about ten times faster than it fills
// triangles (and its quarter turns are exact).
bool SdlRenderer::drawAsCopy(SDL_Texture* tex, int texW, int texH, const std::vector<SDL_Vertex>& q,
                             const std::vector<int>& indices) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (q.size() != 4 || indices.size() != 6 || !std::equal(indices.begin(), indices.end(), kQuad)) return false;
    for (const SDL_Vertex& v : q) {
        const SDL_Color& c = q[0].color;
        if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a) return false;
    }
    auto same = [](float a, float b) { return std::fabs(a - b) < 0.001f; };
    // Edge 0-1 runs along u, edge 0-3 along v; both must be parallel to the target's axes and
    // the texture coordinates must follow the same rectangle.
    SDL_FPoint e1{q[1].position.x - q[0].position.x, q[1].position.y - q[0].position.y};
    SDL_FPoint e2{q[3].position.x - q[0].position.x, q[3].position.y - q[0].position.y};
    bool upright = same(e1.y, 0.f) && same(e2.x, 0.f);
    bool turned = same(e1.x, 0.f) && same(e2.y, 0.f);
    if (!upright && !turned) return false;
    if (!same(q[2].position.x, q[1].position.x + e2.x) || !same(q[2].position.y, q[1].position.y + e2.y)) return false;
    if (!same(q[0].tex_coord.y, q[1].tex_coord.y) || !same(q[3].tex_coord.y, q[2].tex_coord.y) ||
        !same(q[0].tex_coord.x, q[3].tex_coord.x) || !same(q[1].tex_coord.x, q[2].tex_coord.x))
        return false;
    float du = q[1].tex_coord.x - q[0].tex_coord.x, dv = q[3].tex_coord.y - q[0].tex_coord.y;
    float w = std::fabs(upright ? e1.x : e1.y), h = std::fabs(upright ? e2.y : e2.x);
    if (w < 0.001f || h < 0.001f || du == 0.f || dv == 0.f) return true;  // nothing to draw
    float u0 = std::min(q[0].tex_coord.x, q[1].tex_coord.x), v0 = std::min(q[0].tex_coord.y, q[3].tex_coord.y);
    SDL_Rect src{static_cast<int>(std::lround(u0 * texW)), static_cast<int>(std::lround(v0 * texH)),
                 static_cast<int>(std::lround(std::fabs(du) * texW)),
                 static_cast<int>(std::lround(std::fabs(dv) * texH))};
    if (src.w <= 0 || src.h <= 0) return false;
    // On the target (y down), increasing u points along eu and increasing v along ev. SDL draws
    // u to the right and v downward, then turns the picture clockwise by `angle` about its centre,
    // so u ends up along (cos, sin) and v along (-sin, cos) unless flipped.
    SDL_FPoint eu{du > 0.f ? e1.x : -e1.x, du > 0.f ? e1.y : -e1.y};
    SDL_FPoint ev{dv > 0.f ? e2.x : -e2.x, dv > 0.f ? e2.y : -e2.y};
    double angle = 0.0;
    float cs = 1.f, sn = 0.f;
    if (eu.x < 0.f && same(eu.y, 0.f)) angle = 180.0, cs = -1.f;
    else if (eu.y > 0.f && same(eu.x, 0.f)) angle = 90.0, cs = 0.f, sn = 1.f;
    else if (eu.y < 0.f && same(eu.x, 0.f)) angle = 270.0, cs = 0.f, sn = -1.f;
    bool flipV = (ev.x * -sn + ev.y * cs) < 0.f;
    SDL_FPoint centre{(q[0].position.x + q[2].position.x) * 0.5f, (q[0].position.y + q[2].position.y) * 0.5f};
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    const SDL_Color& c = q[0].color;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    if (angle == 0.0 && !flipV)
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

static SDL_BlendMode blendMode(BlendFunc blend) {
    if (blend == BlendFunc::AlphaPremultiplied) {
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    }
    return SDL_BLENDMODE_BLEND;
}

void SdlRenderer::drawTriangles(Texture2D* texture, const std::vector<Vertex>& vertices,
                                const std::vector<int>& indices, BlendFunc blend) {
    if (!renderer_ || vertices.empty()) return;
    Upload* up = texture ? uploadedTexture(texture) : nullptr;
    if (texture && !up) return;  // an empty or failed texture draws nothing
    SDL_Texture* tex = up ? up->texture : nullptr;
    std::vector<SDL_Vertex> out(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        Vec2 p = toPixel_.apply(v.position);
        out[i].position = SDL_FPoint{p.x, p.y};
        out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    }
    SDL_BlendMode mode = blendMode(blend);
    // Opaque pixels (an opaque texture, or plain colour, at full alpha) look the same unblended,
    // and the software renderer writes them many times faster.
    bool solid = (!up || up->opaque) &&
                 std::all_of(out.begin(), out.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
    if (solid) mode = SDL_BLENDMODE_NONE;
    if (tex) {
        if (SDL_SetTextureBlendMode(tex, mode) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    if (tex) {
        if (drawAsCopy(tex, up->width, up->height, out, indices)) {
            triangles_ += 2;
            return;
        }
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    const std::vector<int>* idx = &indices;
    std::vector<int> fan;
    if (tex && out.size() == 4 && indices.size() == 6 && isTransposedQuad(out)) {
        // SDL's software renderer turns axis-aligned textured quads into plain copies and loses
        // a quarter turn on the way; a centre vertex keeps such quads real triangles.
        SDL_Vertex centre;
        centre.position = SDL_FPoint{(out[0].position.x + out[2].position.x) * 0.5f,
                                     (out[0].position.y + out[2].position.y) * 0.5f};
        centre.color = out[0].color;
        centre.tex_coord = SDL_FPoint{(out[0].tex_coord.x + out[2].tex_coord.x) * 0.5f,
                                      (out[0].tex_coord.y + out[2].tex_coord.y) * 0.5f};
        out.push_back(centre);
        fan = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        idx = &fan;
    }
    int count = idx->empty() ? static_cast<int>(out.size()) : static_cast<int>(idx->size());
    SDL_RenderGeometry(renderer_, tex, out.data(), static_cast<int>(out.size()), idx->empty() ? nullptr : idx->data(),
                       idx->empty() ? 0 : count);
    triangles_ += static_cast<size_t>(count / 3);
}

void SdlRenderer::setClip(const Rect& worldRect) {
    if (!renderer_) return;
    if (worldRect.size.width <= 0.f || worldRect.size.height <= 0.f) {
        clearClip();  // the renderer culls whatever an empty clip would hide
        return;
    }
    const Rect pixels = toPixel_.apply(worldRect);
    const float minX = pixels.getMinX(), maxX = pixels.getMaxX(), minY = pixels.getMinY(), maxY = pixels.getMaxY();
    int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
    int x1 = static_cast<int>(std::lround(maxX)), y1 = static_cast<int>(std::lround(maxY));
    SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::clearClip() {
    if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace sdl
}  // namespace engine
