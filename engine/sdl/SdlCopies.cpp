// The SDL renderer's software copies: textures averaged down to the size they are drawn at,
// axis-aligned quads drawn as copies, and blends and fills written straight into the target.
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

// Area-averages an sw x sh block of RGBA32 pixels (row pitch `pitch` bytes) down to dw x dh
// ARGB8888 pixels (dw <= sw, dh <= sh): every target pixel is the mean of the source area it
// covers, weighted by alpha so transparent texels lend no colour (a premultiplied source is
// averaged as it is). Rows are weighed first (into premultiplied floats), then columns.
namespace {

// For each target index along an axis: the first source index it covers and the weights of
// the source indices from there (they sum to 1).
struct AxisTaps {
    std::vector<int> first;
    std::vector<int> begin;  // target i's weights are weight[begin[i] .. begin[i + 1])
    std::vector<float> weight;
    AxisTaps(int s, int d) : first(static_cast<size_t>(d)), begin(static_cast<size_t>(d) + 1) {
        const double step = static_cast<double>(s) / d;
        for (int i = 0; i < d; ++i) {
            const double a = i * step, b = (i + 1) * step;
            first[static_cast<size_t>(i)] = static_cast<int>(a);
            begin[static_cast<size_t>(i)] = static_cast<int>(weight.size());
            for (int k = static_cast<int>(a); k < s && k < b; ++k)
                weight.push_back(static_cast<float>((std::min<double>(b, k + 1) - std::max<double>(a, k)) / step));
        }
        begin[static_cast<size_t>(d)] = static_cast<int>(weight.size());
    }
};

}  // namespace

static std::vector<uint32_t> areaAverage(const uint8_t* src, int pitch, int sw, int sh, int dw, int dh,
                                         bool premultiplied) {
    const AxisTaps tx(sw, dw), ty(sh, dh);
    // Horizontal pass: each source row, premultiplied (a in 0..255, colour times alpha / 255),
    // weighed into dw target columns.
    std::vector<float> row(static_cast<size_t>(sw) * 4), mid(static_cast<size_t>(dw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const uint8_t* p = src + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < sw; ++x, p += 4) {
            const float a = p[3], k = premultiplied ? 1.f : a / 255.f;
            float* q = &row[static_cast<size_t>(x) * 4];
            q[0] = a, q[1] = k * p[0], q[2] = k * p[1], q[3] = k * p[2];
        }
        float* out = &mid[static_cast<size_t>(y) * dw * 4];
        for (int x = 0; x < dw; ++x) {
            float a = 0.f, r = 0.f, g = 0.f, b = 0.f;
            const float* q = &row[static_cast<size_t>(tx.first[static_cast<size_t>(x)]) * 4];
            for (int t = tx.begin[static_cast<size_t>(x)]; t < tx.begin[static_cast<size_t>(x) + 1]; ++t, q += 4) {
                const float w = tx.weight[static_cast<size_t>(t)];
                a += w * q[0], r += w * q[1], g += w * q[2], b += w * q[3];
            }
            out[x * 4 + 0] = a, out[x * 4 + 1] = r, out[x * 4 + 2] = g, out[x * 4 + 3] = b;
        }
    }
    // Vertical pass: the target row is the weighed sum of whole rows of `mid`.
    std::vector<uint32_t> result(static_cast<size_t>(dw) * dh);
    std::vector<float> sum(static_cast<size_t>(dw) * 4);
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 255.f) + 0.5f); };
    for (int y = 0; y < dh; ++y) {
        std::fill(sum.begin(), sum.end(), 0.f);
        const int y0 = ty.first[static_cast<size_t>(y)];
        for (int t = ty.begin[static_cast<size_t>(y)]; t < ty.begin[static_cast<size_t>(y) + 1]; ++t) {
            const float w = ty.weight[static_cast<size_t>(t)];
            const float* m = &mid[static_cast<size_t>(y0 + t - ty.begin[static_cast<size_t>(y)]) * dw * 4];
            for (size_t i = 0; i < sum.size(); ++i) sum[i] += w * m[i];
        }
        uint32_t* out = &result[static_cast<size_t>(y) * dw];
        for (int x = 0; x < dw; ++x) {
            const float* v = &sum[static_cast<size_t>(x) * 4];
            // Back to straight colour unless the source was premultiplied.
            const float k = premultiplied ? 1.f : (v[0] > 1e-3f ? 255.f / v[0] : 0.f);
            out[x] = byte(v[0]) << 24 | byte(v[1] * k) << 16 | byte(v[2] * k) << 8 | byte(v[3] * k);
        }
    }
    return result;
}

// The pixels of `key` (flags: premultiplied at most): the source block area-averaged to the
// copy's size, then tinted exactly as SDL's blitters tint (channel * mod / 255). Kept for the
// turns and mirrors of the same copy drawn soon after (dropped after two frames unused).
const std::vector<uint32_t>* SdlRenderer::averagedPixels(Texture2D* texture, Upload& up, const PreparedKey& key) {
    auto it = up.averaged.find(key);
    if (it == up.averaged.end()) {
        const Bitmap& src = texture->getBitmap();
        const int sx = static_cast<int>(key[0]), sy = static_cast<int>(key[1]), sw = static_cast<int>(key[2]),
                  sh = static_cast<int>(key[3]), dw = static_cast<int>(key[4]), dh = static_cast<int>(key[5]);
        const uint8_t* block = src.data() + static_cast<size_t>(sy) * src.pitch() + static_cast<size_t>(sx) * 4;
        std::vector<uint32_t> pixels;
        if (dw == sw && dh == sh) {
            pixels.resize(static_cast<size_t>(dw) * dh);
            for (int y = 0; y < dh; ++y) {
                const uint8_t* p = block + static_cast<size_t>(y) * src.pitch();
                for (int x = 0; x < dw; ++x, p += 4)
                    pixels[static_cast<size_t>(y) * dw + x] = static_cast<uint32_t>(p[3]) << 24 |
                                                              static_cast<uint32_t>(p[0]) << 16 |
                                                              static_cast<uint32_t>(p[1]) << 8 | p[2];
            }
        } else {
            pixels = areaAverage(block, src.pitch(), sw, sh, dw, dh, (key[7] & 1) != 0);
        }
        const uint32_t tint = key[6];
        if (tint != 0xFFFFFFFFu) {
            const uint32_t ma = tint >> 24, mr = (tint >> 16) & 0xFF, mg = (tint >> 8) & 0xFF, mb = tint & 0xFF;
            for (uint32_t& p : pixels) {
                uint32_t a = (p >> 24) * ma / 255, r = ((p >> 16) & 0xFF) * mr / 255,
                         g = ((p >> 8) & 0xFF) * mg / 255, b = (p & 0xFF) * mb / 255;
                p = a << 24 | r << 16 | g << 8 | b;
            }
        }
        preparedBytes_ += pixels.size() * 4;
        it = up.averaged.emplace(key, Averaged{std::move(pixels), frame_}).first;
    }
    it->second.lastFrame = frame_;
    return &it->second.pixels;
}

// Copies of source blocks up to this many pixels (256 x 256) take well under a millisecond and
// are made the first time they are asked for.
constexpr size_t kCheapCopyPixels = 256 * 256;

// The copy of `key` (see PreparedKey) made from the averaged pixels, turned, mirrored and
// trimmed as its flags say, as a texture. Null when no copy is
// made: the texture is drawn as it is then (SDL scales and tints it on the way).
const SdlRenderer::Prepared* SdlRenderer::preparedCopy(Texture2D* texture, Upload& up, const PreparedKey& key) {
    auto it = up.prepared.find(key);
    if (it != up.prepared.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    // A new size (or tint) asked for right after the frame before asked for others: an
    // animation is resizing or fading the sprites of this picture, and a copy made now would
    // serve a single frame. The copy is made once the same one is asked for two frames running.
    // Some copies always wait for that: a costly one (a large picture, as a dialog's panel: the
    // first frame of a pop-in draws it as it is, so the frame that opens a dialog does not pay
    // for copies it throws away), and one of a picture made in memory (a label, which an
    // animation renders again at every size it is shown).
    if (up.missFrame != frame_) {
        up.missedBefore.clear();
        if (up.missFrame + 1 == frame_) up.missedBefore.swap(up.missedNow);
        up.missedNow.clear();
        up.missFrame = frame_;
    }
    const bool held = std::find(up.missedBefore.begin(), up.missedBefore.end(), key) != up.missedBefore.end();
    const bool resizing = !up.missedBefore.empty() && !held;
    const bool costly = static_cast<size_t>(key[2]) * key[3] > kCheapCopyPixels;
    const bool madeInMemory = texture->getPath().empty();
    if (up.missedNow.size() < 64) up.missedNow.push_back(key);
    if (resizing || ((costly || madeInMemory) && !held)) return nullptr;
    const Bitmap& src = texture->getBitmap();
    const int sx = static_cast<int>(key[0]), sy = static_cast<int>(key[1]), sw = static_cast<int>(key[2]),
              sh = static_cast<int>(key[3]);
    int dw = static_cast<int>(key[4]), dh = static_cast<int>(key[5]);
    if (src.empty() || sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > src.width() || sy + sh > src.height() ||
        dw <= 0 || dh <= 0 || dw > sw || dh > sh)
        return nullptr;
    // No copies of pictures larger than any art (a damaged package, a giant label): SDL draws
    // those as they are.
    if (sw > kMaxImageSide || sh > kMaxImageSide) return nullptr;
    PreparedKey baseKey = key;
    baseKey[7] &= 1u;
    const std::vector<uint32_t>* base = averagedPixels(texture, up, baseKey);
    const std::vector<uint32_t>* result = base;
    std::vector<uint32_t> pixels;
    // A turned copy: mirrored top to bottom first, then turned clockwise by quarter turns.
    const int turn = static_cast<int>((key[7] >> 2) & 3);
    if ((key[7] & 2) && (turn != 0 || (key[7] & 16))) {
        const bool flip = (key[7] & 16) != 0;
        const int ow = turn % 2 ? dh : dw, oh = turn % 2 ? dw : dh;
        pixels.resize(base->size());
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const int fy = flip ? dh - 1 - y : y;
                int X = x, Y = fy;
                if (turn == 1) X = dh - 1 - fy, Y = x;
                else if (turn == 2) X = dw - 1 - x, Y = dh - 1 - fy;
                else if (turn == 3) X = fy, Y = dw - 1 - x;
                pixels[static_cast<size_t>(Y) * ow + X] = (*base)[static_cast<size_t>(y) * dw + x];
            }
        result = &pixels;
        dw = ow;
        dh = oh;
    }
    // A trimmed copy keeps only the box of pixels that are not fully transparent.
    SDL_Rect box{0, 0, dw, dh};
    if (key[7] & 2) {
        int x0 = dw, y0 = dh, x1 = -1, y1 = -1;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                if ((*result)[static_cast<size_t>(y) * dw + x] >> 24) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        box = x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    Prepared made{nullptr, frame_, box.x, box.y, box.w, box.h};
    if (box.w > 0 && box.h > 0) {
        made.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h);
        if (!made.texture) return nullptr;
        SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeNearest);
        SDL_UpdateTexture(made.texture, nullptr, result->data() + static_cast<size_t>(box.y) * dw + box.x, dw * 4);
    }
    preparedBytes_ += static_cast<size_t>(made.w) * static_cast<size_t>(made.h) * 4;
    return &up.prepared.emplace(key, made).first->second;
}

// A textured rectangle of one colour, upright, mirrored or turned by quarter turns, goes through
// SDL_RenderCopy: the software renderer blits such copies about ten times faster than it fills
// triangles (and its quarter turns are exact).
bool SdlRenderer::drawAsCopy(Texture2D* texture, Upload& up, int blendMode, bool opaqueQuad, bool premultiplied,
                             const std::vector<SDL_Vertex>& q, const std::vector<int>& indices) {
    SDL_Texture* tex = nullptr;  // the whole picture, or the copy drawn instead
    const int texW = up.width, texH = up.height;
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
    // A side a rounding error away from whole pixels is whole: SDL truncates sizes, and a sprite
    // drawn at its own size (399.99997 pixels after its transforms) would lose a pixel and cost
    // an area-averaged copy.
    auto whole = [](float v) {
        const float r = std::round(v);
        return std::fabs(v - r) < 1e-3f ? r : v;
    };
    float w = whole(std::fabs(upright ? e1.x : e1.y)), h = whole(std::fabs(upright ? e2.y : e2.x));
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
    SDL_Color mod = c;
    if (software_ && !premultiplied && isUniform(texture, up)) {
        // A picture of one colour (a dimming overlay) is a filled rectangle: nothing to upload
        // or copy, and SDL fills no slower than it blits.
        const uint32_t p = up.colour;
        const uint8_t a = static_cast<uint8_t>((p >> 24) * c.a / 255);
        const uint8_t r = static_cast<uint8_t>(((p >> 16) & 0xFF) * c.r / 255),
                      g = static_cast<uint8_t>(((p >> 8) & 0xFF) * c.g / 255),
                      b = static_cast<uint8_t>((p & 0xFF) * c.b / 255);
        if (a == 0) return true;
        // Blended four pixels at a time into the target where it can be reached (a dimming
        // overlay over the whole screen costs SDL some 2.5 ms).
        if (fillOver(dst, static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
                                           static_cast<uint32_t>(g) << 8 | b))
            return true;
        SDL_SetRenderDrawColor(renderer_, r, g, b, a);
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    if (software_) {
        // SDL copies the rectangle at the truncated size of `dst`; a copy made at that size (or
        // tinted) turns the scaled, modulated blit into a plain one at the same place.
        const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
        const bool shrink = dw > 0 && dh > 0 && dw <= src.w && dh <= src.h && (dw < src.w || dh < src.h);
        const uint32_t tint = static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
                              static_cast<uint32_t>(c.g) << 8 | c.b;
        const int cw = shrink ? dw : src.w, ch = shrink ? dh : src.h;
        // Drawn pixel for pixel: the copy can be trimmed, and turned or mirrored ahead as well.
        const int turn = angle == 90.0 ? 1 : angle == 180.0 ? 2 : angle == 270.0 ? 3 : 0;
        // (SDL places a quarter-turned rectangle whose sides differ by an odd number of pixels
        // by its own rounding; those stay with SDL.)
        const bool exact = dw == cw && dh == ch && (turn % 2 == 0 || (cw - ch) % 2 == 0);
        const bool plain = turn == 0 && !flipV;
        if (shrink || tint != 0xFFFFFFFFu || (exact && !plain)) {
            PreparedKey key{static_cast<uint32_t>(src.x), static_cast<uint32_t>(src.y), static_cast<uint32_t>(src.w),
                            static_cast<uint32_t>(src.h), static_cast<uint32_t>(cw), static_cast<uint32_t>(ch), tint,
                            (premultiplied ? 1u : 0u) |
                                (exact ? 2u | static_cast<uint32_t>(turn) << 2 | (flipV ? 16u : 0u) : 0u)};
            if (const Prepared* copy = preparedCopy(texture, up, key)) {
                if (!copy->texture) return true;  // nothing but transparent pixels
                tex = copy->texture;
                if (exact) {
                    // The trimmed box of the turned copy, placed where SDL puts the whole turned
                    // copy: it truncates the rectangle and turns it about its centre.
                    const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
                    const int ow = turn % 2 ? ch : cw, oh = turn % 2 ? cw : ch;
                    const int ox = x0 + (cw - ow) / 2, oy = y0 + (ch - oh) / 2;
                    src = SDL_Rect{0, 0, copy->w, copy->h};
                    dst = SDL_FRect{static_cast<float>(ox + copy->x), static_cast<float>(oy + copy->y),
                                    static_cast<float>(copy->w), static_cast<float>(copy->h)};
                    angle = 0.0;
                    flipV = false;
                } else {
                    src = SDL_Rect{0, 0, cw, ch};
                }
                mod = SDL_Color{255, 255, 255, 255};
                // SDL copies opaque pictures with non-temporal stores, which costs more than
                // blending them; only a transparent target needs them unblended.
                if (clear_.a != 255 && opaqueQuad && isOpaque(texture, up)) blendMode = SDL_BLENDMODE_NONE;
            }
        }
    }
    if (!tex) {
        tex = uploaded(texture, up);
        if (!tex) return true;  // SDL cannot hold the picture: nothing is drawn
        if (opaqueQuad && isOpaque(texture, up)) blendMode = SDL_BLENDMODE_NONE;
    }
    // A size or tint no copy serves (an animation changes it every frame): SDL stretches into a
    // surface of its own and blends that pixel by pixel; the renderer blends four at a time. (An
    // opaque picture merely resized SDL stretches straight into the target, faster still.)
    const bool resized = static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h;
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
    if (software_ && tex == up.texture && angle == 0.0 && !flipV && !premultiplied && (resized || tinted) &&
        (blendMode == SDL_BLENDMODE_BLEND || (blendMode == SDL_BLENDMODE_NONE && tinted)) &&
        blendStretched(tex, up.width, up.height, src, dst, mod, blendMode == SDL_BLENDMODE_BLEND))
        return true;
    if (SDL_SetTextureBlendMode(tex, static_cast<SDL_BlendMode>(blendMode)) != 0)
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    if (angle == 0.0 && !flipV)
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

namespace {

// Two ARGB8888 pixels, one channel in each 16-bit lane (bytes B, G, R, A in memory): one SSE2
// or NEON register.
typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef uint8_t Bytes __attribute__((vector_size(8)));

inline Lanes widen(const uint32_t* two) {
    Bytes b;
    std::memcpy(&b, two, sizeof b);
    return __builtin_convertvector(b, Lanes);
}
inline void narrow(uint32_t* two, Lanes v) {
    const Bytes b = __builtin_convertvector(v, Bytes);
    std::memcpy(two, &b, sizeof b);
}
// x / 255 rounded, in every lane, for x up to 255 * 255.
inline Lanes div255(Lanes x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

const Lanes kFull = {255, 255, 255, 255, 255, 255, 255, 255};

// The source's alpha in every lane of its pixel.
inline Lanes alphaOf(Lanes s) { return __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7); }

// What the source is weighed by in "over": its alpha in the colour lanes, 255 in the alpha lanes
// (alpha = source alpha * 255 + target alpha * (255 - source alpha), all over 255).
inline Lanes sourceWeight(Lanes a) {
    const Lanes alphaLanes = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
    return (a & ~alphaLanes) | (kFull & alphaLanes);
}

// Four pixels of `src` (straight alpha) tinted by `mod` and written over `out`, as blendRow says.
inline void blendFour(const uint32_t* src, uint32_t* out, Lanes mod, bool tinted, bool blend) {
    const uint32_t any = src[0] | src[1] | src[2] | src[3], all = src[0] & src[1] & src[2] & src[3];
    // Fully transparent pixels leave the target as it is, fully opaque ones (at full alpha)
    // replace it: the formula below gives exactly that, at a fraction of the work.
    if (blend && any >> 24 == 0) return;
    const bool over = blend && !(all >> 24 == 0xFF && mod[3] == 255);
    for (int half = 0; half < 4; half += 2) {
        Lanes s = widen(src + half);
        if (tinted) s = div255(s * mod);
        if (over) {
            const Lanes a = alphaOf(s);
            s = div255(s * sourceWeight(a) + widen(out + half) * (kFull - a));
        }
        narrow(out + half, s);
    }
}

// `n` pixels of `src` (straight alpha) tinted by `mod` (B, G, R, A repeated) and written over
// `out`: colour = source * alpha + target * (1 - alpha), alpha = alpha + target alpha * (1 -
// alpha), as SDL blends; or written as they are when `blend` is false. Four pixels at a time.
void blendRow(const uint32_t* src, uint32_t* out, int n, Lanes mod, bool tinted, bool blend) {
    int i = 0;
    for (; i + 4 <= n; i += 4) blendFour(src + i, out + i, mod, tinted, blend);
    if (i == n) return;
    uint32_t s4[4] = {0, 0, 0, 0}, d4[4] = {0, 0, 0, 0};
    std::memcpy(s4, src + i, static_cast<size_t>(n - i) * 4);
    std::memcpy(d4, out + i, static_cast<size_t>(n - i) * 4);
    blendFour(s4, d4, mod, tinted, blend);
    std::memcpy(out + i, d4, static_cast<size_t>(n - i) * 4);
}

}  // namespace

SdlRenderer::PixelRect SdlRenderer::cutToTarget(int x, int y, int w, int h) const {
    int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    if (clipped_) {
        x0 = std::max(x0, clipRect_.x), y0 = std::max(y0, clipRect_.y);
        x1 = std::min(x1, clipRect_.x + clipRect_.w), y1 = std::min(y1, clipRect_.y + clipRect_.h);
    }
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool SdlRenderer::fillOver(const SDL_FRect& dst, uint32_t colour) {
    int pitch = 0;
    uint32_t* target = targetPixels(pitch);
    if (!target) return false;
    // SDL fills the truncated rectangle, at least a pixel wide and high.
    const PixelRect cut = cutToTarget(static_cast<int>(dst.x), static_cast<int>(dst.y),
                                      std::max(1, static_cast<int>(dst.w)), std::max(1, static_cast<int>(dst.h)));
    if (cut.w == 0 || cut.h == 0) return true;
    const bool opaque = colour >> 24 == 255;
    // Blended as blendRow blends, with the colour's share worked out once: source * weight is
    // the same for every pixel.
    const uint32_t two[2] = {colour, colour};
    const Lanes s = widen(two);
    const Lanes a = alphaOf(s);
    const Lanes share = s * sourceWeight(a), rest = kFull - a;
    for (int y = cut.y; y < cut.y + cut.h; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target) + static_cast<size_t>(y) * pitch) + cut.x;
        if (opaque) {
            std::fill_n(out, cut.w, colour);
            continue;
        }
        int x = 0;
        for (; x + 2 <= cut.w; x += 2) narrow(out + x, div255(share + widen(out + x) * rest));
        if (x < cut.w) {
            uint32_t last[2] = {out[x], 0};
            narrow(last, div255(share + widen(last) * rest));
            out[x] = last[0];
        }
    }
    return true;
}

bool SdlRenderer::blendStretched(SDL_Texture* tex, int texWidth, int texHeight, const SDL_Rect& src,
                                 const SDL_FRect& dst, const SDL_Color& mod, bool blend) {
    int pitch = 0;
    uint32_t* target = targetPixels(pitch);
    if (!target) return false;
    // The rectangle SDL would fill (it truncates), cut to the target and the clip.
    const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (w <= 0 || h <= 0) return true;
    // A picture drawn larger than the whole target is left to SDL, which clips before it
    // stretches; so the scratch surface never holds more than a target's pixels.
    if (static_cast<long>(w) * h > static_cast<long>(width_) * height_) return false;
    const PixelRect cut = cutToTarget(x0, y0, w, h);
    if (cut.w == 0 || cut.h == 0) return true;
    const int cx0 = cut.x, cy0 = cut.y, cx1 = cut.x + cut.w, cy1 = cut.y + cut.h;
    void* pixels = nullptr;
    int texPitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &texPitch) != 0) return false;
    const uint32_t* rows = nullptr;  // the picture at the drawn size, rows `rowPitch` pixels apart
    size_t rowPitch = 0;
    if (w == src.w && h == src.h) {
        rowPitch = static_cast<size_t>(texPitch) / 4;
        rows = static_cast<const uint32_t*>(pixels) + static_cast<size_t>(src.y) * rowPitch + src.x;
    } else {
        if (!scratch_ || scratch_->w < w || scratch_->h < h) {
            int sw = std::max(w, scratch_ ? scratch_->w : 0), sh = std::max(h, scratch_ ? scratch_->h : 0);
            if (static_cast<long>(sw) * sh > static_cast<long>(width_) * height_) sw = w, sh = h;
            if (scratch_) SDL_FreeSurface(scratch_);
            scratch_ = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
        }
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, texWidth, texHeight, 32, texPitch, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect from = src, to{0, 0, w, h};
        const bool stretched = scratch_ && picture && SDL_SoftStretchLinear(picture, &from, scratch_, &to) == 0;
        if (picture) SDL_FreeSurface(picture);
        if (!stretched) {
            SDL_UnlockTexture(tex);
            return false;
        }
        rowPitch = static_cast<size_t>(scratch_->pitch) / 4;
        rows = static_cast<const uint32_t*>(scratch_->pixels);
    }
    const Lanes tint = {mod.b, mod.g, mod.r, mod.a, mod.b, mod.g, mod.r, mod.a};
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
    for (int y = cy0; y < cy1; ++y) {
        const uint32_t* row = rows + static_cast<size_t>(y - y0) * rowPitch + (cx0 - x0);
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target) + static_cast<size_t>(y) * pitch) + cx0;
        blendRow(row, out, cx1 - cx0, tint, tinted, blend);
    }
    SDL_UnlockTexture(tex);
    return true;
}


}  // namespace sdl
}  // namespace engine
