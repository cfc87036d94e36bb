// The SDL renderer's frame cache: a frame's draws recorded and named, and a frame that draws what
// the one before drew taken back from its snapshot instead of drawn again.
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

namespace {

// FNV-1a over bytes, for naming draws.
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

}  // namespace

void SdlRenderer::beginFrame() {
    triangles_ = 0;
    toPixel_ = worldToPixel();
    if (!renderer_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    if (caching()) {
        // The clear waits: a frame that begins as the last one did starts from the snapshot.
        Hash h;
        h.add(toPixel_);
        h.add(clear_);
        h.add(width_);
        h.add(height_);
        context_ = h.value;
        same_ = context_ == lastContext_;
        if (!same_) snapshot_.valid = latest_.valid = false;  // their pixels were mapped otherwise
        holding_ = same_ && (snapshot_.valid || latest_.valid);
        heldAtStable_ = 0;
        hashes_.clear();
        heldCount_ = 0;
        cachedDraws_ = 0;
        clearDue_ = true;
        drawnPixels_ = 0.0;
        return;
    }
    snapshot_.valid = latest_.valid = false;
    lastHashes_.clear();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::clearIfDue() {
    if (!clearDue_) return;
    clearDue_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::record(Command::Kind kind, Texture2D* texture, const std::vector<Vertex>* vertices,
                         const std::vector<int>* indices, BlendFunc blend, const Rect& clip) {
    Hash h;
    h.add(kind);
    if (kind == Command::Draw) {
        h.add(texture ? texture->getSerial() : 0);
        h.add(texture ? texture->getGeneration() : 0u);
        h.add(blend);
        h.add(vertices->size());
        h.bytes(vertices->data(), vertices->size() * sizeof(Vertex));
        h.add(indices->size());
        h.bytes(indices->data(), indices->size() * sizeof(int));
    } else if (kind == Command::Clip) {
        h.add(clip);
    }
    const size_t index = hashes_.size();
    hashes_.push_back(h.value);
    const bool matches = same_ && index < lastHashes_.size() && lastHashes_[index] == h.value;
    if (holding_ && matches) {
        // Held, not drawn: the snapshot will hold its pixels (drawn after all if the frame
        // parts from the last one before the snapshot's point).
        if (heldCount_ == held_.size()) held_.emplace_back();
        Command& c = held_[heldCount_++];
        c.kind = kind;
        c.texture = texture;
        if (vertices) c.vertices = *vertices;
        if (indices) c.indices = *indices;
        c.blend = blend;
        c.clip = clip;
        const size_t reached = index + 1;
        if (snapshot_.valid && reached == snapshot_.at && latest_.valid) {
            heldAtStable_ = heldCount_;  // the latest snapshot lies further on: hold on to it
        } else if ((snapshot_.valid && reached == snapshot_.at) || (latest_.valid && reached == latest_.at)) {
            // Every draw up to the snapshot's point is the last frame's: its pixels come back.
            if (restore(reached == latest_.at && latest_.valid ? latest_ : snapshot_))
                dropHeld();
            else
                drawHeld();
            holding_ = false;
        }
        return;
    }
    if (holding_) {
        holding_ = false;
        drawHeld();
    }
    if (same_ && !matches) {
        same_ = false;
        firstDifference(index);
    }
    if (kind == Command::Draw) {
        drawNow(texture, *vertices, *indices, blend);
    } else {
        clearIfDue();
        kind == Command::Clip ? clipNow(clip) : noClipNow();
    }
}

void SdlRenderer::drawHeld() {
    size_t from = 0;
    if (heldAtStable_ > 0 && snapshot_.valid && restore(snapshot_)) from = heldAtStable_;
    for (size_t i = from; i < heldCount_; ++i) execute(held_[i]);
    dropHeld();
}

bool SdlRenderer::restore(const Snapshot& shot) {
    int pitch = 0;
    uint32_t* target = targetPixels(pitch);
    if (!target) return false;
    for (int y = 0; y < height_; ++y)
        std::memcpy(reinterpret_cast<uint8_t*>(target) + static_cast<size_t>(y) * pitch,
                    shot.pixels.get() + static_cast<size_t>(y) * width_, static_cast<size_t>(width_) * 4);
    clearDue_ = false;
    clipped_ = shot.clipped;
    clipRect_ = shot.clip;
    const SDL_Rect r{clipRect_.x, clipRect_.y, clipRect_.w, clipRect_.h};
    SDL_RenderSetClipRect(renderer_, clipped_ ? &r : nullptr);
    cachedDraws_ = shot.at;
    drawnPixels_ = shot.drawnPixels;
    return true;
}

void SdlRenderer::take(Snapshot& shot, size_t index) {
    int pitch = 0;
    clearIfDue();
    uint32_t* target = targetPixels(pitch);
    if (!target) return;
    // (Not zeroed first: every pixel is written by the copy.)
    if (!shot.pixels) shot.pixels.reset(new uint32_t[static_cast<size_t>(width_) * height_]);
    for (int y = 0; y < height_; ++y)
        std::memcpy(shot.pixels.get() + static_cast<size_t>(y) * width_,
                    reinterpret_cast<uint8_t*>(target) + static_cast<size_t>(y) * pitch, static_cast<size_t>(width_) * 4);
    shot.at = index;
    shot.clipped = clipped_;
    shot.clip = clipRect_;
    shot.drawnPixels = drawnPixels_;
    shot.valid = true;
}

void SdlRenderer::dropHeld() {
    // (The commands' storage is kept for the next frame; their textures are let go of, so a
    // texture nobody else holds loses its upload as it should.)
    for (size_t i = 0; i < heldCount_; ++i) held_[i].texture.reset();
    heldCount_ = 0;
    heldAtStable_ = 0;
}

void SdlRenderer::execute(const Command& c) {
    if (c.kind == Command::Draw)
        drawNow(c.texture.get(), c.vertices, c.indices, c.blend);
    else if (c.kind == Command::Clip)
        clipNow(c.clip);
    else
        noClipNow();
}

void SdlRenderer::firstDifference(size_t index) {
    // The pixels now on the target are those of the first `index` draws, which this frame and
    // the last one share: the frame after this one will likely begin the same way.
    recentDifferences_[recentCount_++ % kRecentFrames] = index;
    // A snapshot past this point holds pixels of draws this frame no longer makes.
    if (latest_.valid && latest_.at > index) latest_.valid = false;
    if ((snapshot_.valid && snapshot_.at == index) || (latest_.valid && latest_.at == index)) return;
    const bool worth = index > 0 && drawnPixels_ >= snapshotWorth_ * width_ * height_;
    if (snapshot_.valid && snapshot_.at < index) {
        // The snapshot serves this frame as well. One at `index` would serve it better, but not
        // a frame that parts earlier again (a label that changes at every tick, under a dialog
        // that animates every frame): it moves on only once every one of the last frames parted
        // later than its point. Until then the latest snapshot serves the frames that part here.
        const size_t n = std::min(recentCount_, kRecentFrames);
        if (*std::min_element(recentDifferences_.begin(), recentDifferences_.begin() + static_cast<long>(n)) <=
            snapshot_.at) {
            if (worth) take(latest_, index);
            return;
        }
    }
    if (!worth) {
        if (snapshot_.valid && snapshot_.at > index) snapshot_.valid = false;  // no longer shared
        return;
    }
    take(snapshot_, index);
    latest_.valid = false;  // at or before the stable one now: it serves no frame that one does not
}

void SdlRenderer::endFrame() {
    if (caching()) {
        if (holding_) drawHeld();  // a shorter frame than the snapshot's point: draw what was held
        holding_ = false;
        if (same_) firstDifference(hashes_.size());  // the frame ended as the last one's began
        clearIfDue();
        lastHashes_.swap(hashes_);
        lastContext_ = context_;
    }
    if (renderer_) SDL_RenderSetClipRect(renderer_, nullptr);
    // Let go of uploaded copies of textures that nobody else holds any more, of averaged pixels
    // not used lately, and of prepared copies beyond their budget.
    ++frame_;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        for (auto a = it->second.averaged.begin(); a != it->second.averaged.end();) {
            if (frame_ - a->second.lastFrame > 2) {
                preparedBytes_ -= a->second.pixels.size() * 4;
                a = it->second.averaged.erase(a);
            } else {
                ++a;
            }
        }
        if (it->first->getReferenceCount() <= 1) {
            dropPrepared(it->second);
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it->first->release();
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
    trimPrepared();
}


}  // namespace sdl
}  // namespace engine
