// The SDL renderer's upload cache: each texture's pixels uploaded once, what is known of them
// (uniform, opaque), and the prepared copies kept for it.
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

void SdlRenderer::releaseUploads() {
    for (auto& [tex, up] : uploads_) {
        dropPrepared(up);
        if (up.texture) SDL_DestroyTexture(up.texture);
        tex->release();
    }
    uploads_.clear();
}

void SdlRenderer::dropPrepared(std::map<PreparedKey, Prepared>::iterator copy, Upload& up) {
    if (copy->second.texture) SDL_DestroyTexture(copy->second.texture);
    preparedBytes_ -= static_cast<size_t>(copy->second.w) * static_cast<size_t>(copy->second.h) * 4;
    up.prepared.erase(copy);
}

void SdlRenderer::dropPrepared(Upload& up) {
    while (!up.prepared.empty()) dropPrepared(up.prepared.begin(), up);
    for (const auto& [key, a] : up.averaged) preparedBytes_ -= a.pixels.size() * 4;
    up.averaged.clear();
}

void SdlRenderer::trimPrepared() {
    if (preparedBytes_ <= preparedLimit_) return;
    struct Candidate {
        unsigned lastFrame;
        Upload* up;
        PreparedKey key;
        bool averaged;
    };
    std::vector<Candidate> old;
    for (auto& [tex, up] : uploads_) {
        for (const auto& [key, p] : up.prepared)
            if (frame_ - p.lastFrame > 2) old.push_back({p.lastFrame, &up, key, false});
        for (const auto& [key, a] : up.averaged)
            if (frame_ - a.lastFrame > 2) old.push_back({a.lastFrame, &up, key, true});
    }
    std::sort(old.begin(), old.end(), [](const Candidate& a, const Candidate& b) { return a.lastFrame < b.lastFrame; });
    for (const Candidate& c : old) {
        if (preparedBytes_ <= preparedLimit_) break;
        if (!c.averaged) {
            dropPrepared(c.up->prepared.find(c.key), *c.up);
        } else {
            auto it = c.up->averaged.find(c.key);
            preparedBytes_ -= it->second.pixels.size() * 4;
            c.up->averaged.erase(it);
        }
    }
}

size_t SdlRenderer::getWholeUploadCount() const {
    size_t n = 0;
    for (const auto& [tex, up] : uploads_) n += up.texture ? 1 : 0;
    return n;
}

size_t SdlRenderer::getPreparedCopyCount() const {
    size_t n = 0;
    for (const auto& [tex, up] : uploads_) n += up.prepared.size();
    return n;
}

// Writes a bitmap's RGBA pixels as ARGB8888 rows `outPitch` bytes apart; true when every pixel
// is opaque.
static bool writeARGB(const Bitmap& src, void* out, int outPitch) {
    // A pixel read as a little-endian word is A B G R from the top byte down; ARGB8888 wants R
    // and B swapped. Whole words with shifts and masks, which the compiler turns into vector
    // code on any target (no byte shuffle needed).
    uint32_t alphas = 0xFF000000u;
    for (int y = 0; y < src.height(); ++y) {
        const uint8_t* row = src.data() + static_cast<size_t>(y) * src.pitch();
        auto* q = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y) * outPitch);
        const int w = src.width();
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
            q[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            alphas &= p;
        }
    }
    return (alphas & 0xFF000000u) == 0xFF000000u;
}

SdlRenderer::Upload* SdlRenderer::entryFor(Texture2D* texture) {
    const Bitmap& src = texture->getBitmap();
    if (src.empty() || !renderer_) return nullptr;
    auto it = uploads_.find(texture);
    if (it == uploads_.end()) {
        texture->retain();
        it = uploads_.emplace(texture, Upload{}).first;
        it->second.generation = texture->getGeneration() + 1;  // not the current one yet
    }
    Upload& up = it->second;
    if (up.generation != texture->getGeneration()) {
        dropPrepared(up);
        up.generation = texture->getGeneration();
        up.uploaded = false;
        up.opaque = -1;
        up.uniform = -1;
        up.width = src.width();
        up.height = src.height();
    }
    return &up;
}

void SdlRenderer::prepareTexture(Texture2D* texture) {
    Upload* up = entryFor(texture);
    if (!up) return;
    // A picture of one colour is filled, never uploaded, on a software target.
    if (software_ && isUniform(texture, *up)) return;
    uploaded(texture, *up);
}

SDL_Texture* SdlRenderer::uploaded(Texture2D* texture, Upload& up) {
    if (up.texture && up.uploaded) return up.texture;
    const Bitmap& src = texture->getBitmap();
    if (up.texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
        if (w != src.width() || h != src.height()) {
            SDL_DestroyTexture(up.texture);
            up.texture = nullptr;
        }
    }
    if (!up.texture) {
        // ARGB8888 is the format the software blitters are fastest with. A software texture is
        // written in place (it is a plain surface), with no pixel buffer in between.
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                       src.width(), src.height());
        if (!up.texture) return nullptr;
        // Filtered when scaled: software pictures drawn scaled as they are (an animated size, a
        // first frame; still ones come from averaged copies) then look like their copies, and
        // SDL's software stretch is no slower filtered than not.
        SDL_SetTextureScaleMode(up.texture, smooth_ || software_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    void* locked = nullptr;
    int lockedPitch = 0;
    if (software_ && SDL_LockTexture(up.texture, nullptr, &locked, &lockedPitch) == 0) {
        up.opaque = writeARGB(src, locked, lockedPitch) ? 1 : 0;
        SDL_UnlockTexture(up.texture);
    } else {
        std::vector<uint32_t> pixels(static_cast<size_t>(src.width()) * src.height());
        up.opaque = writeARGB(src, pixels.data(), src.width() * 4) ? 1 : 0;
        SDL_UpdateTexture(up.texture, nullptr, pixels.data(), src.width() * 4);
    }
    up.uploaded = true;
    return up.texture;
}

bool SdlRenderer::isUniform(Texture2D* texture, Upload& up) {
    if (up.uniform < 0) {
        const Bitmap& b = texture->getBitmap();
        const uint32_t* p = reinterpret_cast<const uint32_t*>(b.data());
        const size_t n = static_cast<size_t>(b.width()) * b.height();
        // The first row pixel by pixel, then every row against the first (a whole-screen
        // overlay is a million pixels).
        const size_t w = static_cast<size_t>(b.width()), pitch = static_cast<size_t>(b.pitch()) / 4;
        size_t i = 1;
        while (i < w && p[i] == p[0]) ++i;
        bool uniform = n > 0 && i >= w;
        for (int y = 1; uniform && y < b.height(); ++y)
            uniform = std::memcmp(p + static_cast<size_t>(y) * pitch, p, w * 4) == 0;
        up.uniform = uniform ? 1 : 0;
        const uint8_t* c = b.data();
        up.colour = static_cast<uint32_t>(c[3]) << 24 | static_cast<uint32_t>(c[0]) << 16 |
                    static_cast<uint32_t>(c[1]) << 8 | c[2];
    }
    return up.uniform == 1;
}

bool SdlRenderer::isOpaque(Texture2D* texture, Upload& up) {
    if (up.opaque < 0) {
        const Bitmap& b = texture->getBitmap();
        uint8_t alphas = 0xFF;
        const uint8_t* p = b.data();
        for (size_t i = 0, n = static_cast<size_t>(b.width()) * b.height(); i < n && alphas == 0xFF; ++i)
            alphas &= p[i * 4 + 3];
        up.opaque = alphas == 0xFF ? 1 : 0;
    }
    return up.opaque == 1;
}


}  // namespace sdl
}  // namespace engine
