/*
 * Turns world-space triangles and clip rectangles into SDL calls on one target. The public calls
 * either go straight to drawing or, while the frame cache is on, through record, which holds them
 * or runs them later through the same Now methods. Drawing maps vertices with toPixel_, tries a
 * prepared copy first, and falls back to SDL_RenderGeometry with the whole uploaded texture. Clip
 * state is mirrored in clipped_ and clipRect_ as it is set on SDL, and the triangle and pixel
 * counters grow as draws are carried out.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Runtime.h"
#include "engine/View.h"

namespace engine {
namespace sdl {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {
    SDL_RendererInfo info;
    // Info is read only after the query succeeds; a null renderer leaves software_ false, which
    // also keeps caching() false.
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
    // Textures go before the renderer, because SDL_DestroyRenderer frees the textures made with it
    // and their handles would then be stale. This also gives back the references held on the
    // Texture2D keys.
    releaseUploads();
    if (scratch_) SDL_FreeSurface(scratch_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

AffineTransform SdlRenderer::worldToPixel() const {
    View* view = mapping_ == Mapping::View ? Runtime::getInstance()->getView() : nullptr;
    if (!view) {
        // One point per pixel, y flipped about the target's height.
        return AffineTransform{1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(height_)};
    }
    // The view's map is affine; read it off three points so any resolution policy works.
    Vec2 o = view->worldToFrame(Vec2(0.f, 0.f));
    // Subtracting the mapped origin removes the translation, leaving only where a unit step along
    // x lands; ey does the same for y.
    Vec2 ex = view->worldToFrame(Vec2(1.f, 0.f)) - o;
    Vec2 ey = view->worldToFrame(Vec2(0.f, 1.f)) - o;
    // The view's frame may differ from the target (a high-density window): scale to fit.
    Size frame = view->getFrameSize();
    // A frame 400 wide on a target 800 pixels wide gives 2. An empty frame keeps 1 rather than
    // dividing by zero.
    float sx = frame.width > 0 ? width_ / frame.width : 1.f;
    float sy = frame.height > 0 ? height_ / frame.height : 1.f;
    return AffineTransform{ex.x * sx, ex.y * sy, ey.x * sx, ey.y * sy, o.x * sx, o.y * sy};
}

float SdlRenderer::pixelsPerUnit() const {
    // The determinant is the area one world unit covers in pixels, so its root is the mean scale.
    // The y flip makes it negative, hence fabs: a = 2, d = -2 gives -4, then 2.
    return std::sqrt(std::fabs(toPixel_.a * toPixel_.d - toPixel_.b * toPixel_.c));
}

// A quad whose texture u axis runs up or down the target (a sprite turned by a quarter).
static bool isTransposedQuad(const std::vector<SDL_Vertex>& q) {
    // Needs at least two vertices, with the edge from 0 to 1 running along u; the caller checks
    // for four first.
    float dx = q[1].position.x - q[0].position.x, dy = q[1].position.y - q[0].position.y;
    return std::fabs(dx) < 0.01f && std::fabs(dy) >= 0.01f;
}

static SDL_BlendMode blendMode(BlendFunc blend) {
    if (blend == BlendFunc::AlphaPremultiplied) {
        // Premultiplied colour already carries its alpha, so the source factor is one.
        // Half-transparent white is stored as about 128; multiplying by alpha again would darken
        // it to about 64.
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    }
    return SDL_BLENDMODE_BLEND;
}

void SdlRenderer::drawTriangles(Texture2D* texture, const std::vector<Vertex>& vertices,
                                const std::vector<int>& indices, BlendFunc blend) {
    // drawNow reads the first vertex when caching, so an empty list must stop here.
    if (!renderer_ || vertices.empty()) return;
    if (isPreparing()) {
        if (texture) prepareTexture(texture);
        return;
    }
    if (caching())
        record(Command::Draw, texture, &vertices, &indices, blend, Rect());
    else
        drawNow(texture, vertices, indices, blend);
}

void SdlRenderer::drawNow(Texture2D* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                          BlendFunc blend) {
    clearIfDue();
    Upload* up = texture ? entryFor(texture) : nullptr;
    if (texture && !up) return;  // an empty texture draws nothing
    std::vector<SDL_Vertex> out(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        Vec2 p = toPixel_.apply(v.position);
        out[i].position = SDL_FPoint{p.x, p.y};
        out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    }
    if (caching()) {
        // The draw's share of the target, by the box around its vertices.
        float x0 = out[0].position.x, x1 = x0, y0 = out[0].position.y, y1 = y0;
        for (const SDL_Vertex& v : out) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        const float w = static_cast<float>(width_), h = static_cast<float>(height_);
        // Clamping both edges counts only what lies on the target: a box from -50 to 150 on a
        // width of 100 counts 100, one wholly outside counts 0. Overlapping draws each add their
        // share.
        drawnPixels_ += static_cast<double>(std::clamp(x1, 0.f, w) - std::clamp(x0, 0.f, w)) *
                        (std::clamp(y1, 0.f, h) - std::clamp(y0, 0.f, h));
    }
    SDL_BlendMode mode = blendMode(blend);
    // Opaque pixels (an opaque texture, or plain colour, at full alpha) look the same unblended,
    // and the software renderer writes them many times faster.
    const bool opaqueQuad =
        std::all_of(out.begin(), out.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
    // Tried before uploaded(), so a texture drawn only from copies never needs a whole upload.
    if (up && drawAsCopy(texture, *up, mode, opaqueQuad, blend == BlendFunc::AlphaPremultiplied, out, indices)) {
        triangles_ += 2;
        return;
    }
    SDL_Texture* tex = up ? uploaded(texture, *up) : nullptr;
    if (up && !tex) return;
    // uploaded() has already noted opacity while writing the pixels, so isOpaque normally needs no
    // scan here. A single vertex with alpha 254 keeps blending on.
    if (opaqueQuad && (!up || isOpaque(texture, *up))) mode = SDL_BLENDMODE_NONE;
    if (tex) {
        // A renderer may refuse a composed blend mode; plain alpha blending then takes its place.
        if (SDL_SetTextureBlendMode(tex, mode) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    } else if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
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
        // Each triangle joins one side to the centre, vertex 4, so the corners must run in order
        // round the quad. The twelve indices count as four triangles below.
        fan = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        idx = &fan;
    }
    // Without indices the vertices are taken three at a time, so six make two triangles.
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
    // Clip changes are recorded in sequence with the draws, so held draws are replayed under the
    // clip they were given.
    if (caching())
        record(Command::Clip, nullptr, nullptr, nullptr, BlendFunc::AlphaNonPremultiplied, worldRect);
    else
        clipNow(worldRect);
}

void SdlRenderer::clipNow(const Rect& worldRect) {
    const Rect pixels = toPixel_.apply(worldRect);
    const float minX = pixels.getMinX(), maxX = pixels.getMaxX(), minY = pixels.getMinY(), maxY = pixels.getMaxY();
    // Edges are rounded rather than the width, so neighbours sharing an edge meet exactly: 0 to
    // 10.4 and 10.4 to 20.8 become 0 to 10 and 10 to 21.
    int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
    int x1 = static_cast<int>(std::lround(maxX)), y1 = static_cast<int>(std::lround(maxY));
    // A sliver from 10.2 to 10.4 rounds to zero width and still keeps one pixel.
    SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
    clipped_ = true;
    clipRect_ = PixelRect{r.x, r.y, r.w, r.h};
}

void SdlRenderer::clearClip() {
    if (!renderer_) return;
    if (caching())
        record(Command::NoClip, nullptr, nullptr, nullptr, BlendFunc::AlphaNonPremultiplied, Rect());
    else
        noClipNow();
}

void SdlRenderer::noClipNow() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    // clipRect_ keeps its last value, so it means something only while clipped_ is true.
    clipped_ = false;
}

bool SdlRenderer::readPixels(Bitmap&, bool) const { return false; }

}  // namespace sdl
}  // namespace engine
