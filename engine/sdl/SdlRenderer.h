#pragma once
/// The SDL back end of the renderer: textured triangles through SDL_RenderGeometry on any
/// SDL_Renderer (a window's, or a software renderer drawing into a surface).
///
/// World points (y up) are mapped to target pixels (y down) by an affine map: either the one of
/// the runtime's view (window and headless frames) or "one point per pixel, origin at the
/// bottom-left" (render textures). Textures are uploaded on first use and re-uploaded when their
/// generation changes; an uploaded copy is dropped once nothing but this renderer holds the
/// texture.
///
/// A software renderer scales and colour-modulates pixel by pixel on every draw, several times
/// slower than it copies. There, an upright, mirrored or quarter-turned textured rectangle drawn
/// smaller than its source, or tinted, is drawn from a copy of the texture made once at the drawn
/// pixel size (area-averaged) with the tint applied, so the draw becomes a plain 1:1 blit; a copy
/// drawn pixel for pixel is also kept turned or mirrored and trimmed to its visible pixels. Such
/// copies are kept per texture and dropped with the texture's upload, when its generation
/// changes, or, once they hold more than `setPreparedBytesLimit` bytes, the least recently used
/// of those not drawn in the last two frames. A sprite whose size an animation changes every
/// frame is drawn by SDL directly until its size holds for two frames (a copy a frame would cost
/// more than it saves); so is, for its first frame, one whose source is larger than 256 x 256
/// (a copy of a dialog's panel costs milliseconds), and pictures larger than any art
/// (`kMaxImageSide`) are never copied.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/Renderer.h"
#include "engine/sdl/Image.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class View;

namespace sdl {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;

    /// How world points become target pixels.
    enum class Mapping {
        View,        ///< through the runtime's view (design resolution, no-border crop)
        PixelsYUp,   ///< one point per pixel, origin at the bottom-left of the target
    };
    void setMapping(Mapping m) { mapping_ = m; }
    /// Linear filtering of scaled textures (GPU windows); nearest when off (the default: the
    /// software renderer is exact and fast that way).
    void setSmoothScaling(bool smooth) { smooth_ = smooth; }
    /// The colour the target is cleared to by beginFrame (default opaque black).
    void setClearColor(const Color4B& c) override { clear_ = c; }

    void beginFrame() override;
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                       BlendFunc blend) override;
    void setClip(const Rect& worldRect) override;
    float pixelsPerUnit() const override;
    void clearClip() override;
    /// False: only offscreen targets read back (OffscreenRenderer).
    bool readPixels(Bitmap& out, bool bottomUp) const override;

    /// Target size in pixels.
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    /// Number of triangles drawn since the last beginFrame (for benchmarks and tests).
    size_t getTrianglesDrawn() const { return triangles_; }
    /// Number of textures this renderer keeps anything of (an upload, copies).
    size_t getUploadedTextureCount() const { return uploads_.size(); }
    /// Number of textures uploaded whole (one drawn only from resized copies is not).
    size_t getWholeUploadCount() const;
    /// Drops every uploaded texture copy (they are uploaded again on next use).
    void releaseUploads();
    /// Number of pre-scaled / pre-tinted copies currently kept (software renderers only).
    size_t getPreparedCopyCount() const;
    /// Bytes of pixels those copies hold.
    size_t getPreparedBytes() const { return preparedBytes_; }
    /// Copies not drawn in the last two frames are let go of (least recently drawn first) while
    /// all copies hold more than this many bytes. Default 8 MiB.
    void setPreparedBytesLimit(size_t bytes) { preparedLimit_ = bytes; }

protected:
    /// Takes ownership of `renderer` (may be null: the renderer then draws nothing).
    SdlRenderer(SDL_Renderer* renderer, int width, int height);
    void setTargetSize(int width, int height) { width_ = width; height_ = height; }
    /// The world-to-pixel map for the current frame.
    AffineTransform worldToPixel() const;

    SDL_Renderer* renderer_ = nullptr;

private:
    // A copy of a source rectangle of a texture, resized to the pixel size it is drawn at and
    // tinted; key: source x, y, w, h, copy w, h, tint (ARGB), flags (1: premultiplied source,
    // 2: trimmed to its pixels that are not fully transparent, then turned clockwise by bits 2-3
    // quarter turns after mirroring top to bottom when bit 4 is set).
    using PreparedKey = std::array<uint32_t, 8>;
    struct Prepared {
        SDL_Texture* texture = nullptr;  // null when every pixel is transparent
        unsigned lastFrame = 0;
        int x = 0, y = 0, w = 0, h = 0;  // where the texture sits in the copy (trimmed copies)
    };
    // A copy resized and tinted but not yet turned, trimmed or uploaded: the quarter turns and
    // mirrors of one picture at one size share it. Key: a PreparedKey with flags 1 at most.
    struct Averaged {
        std::vector<uint32_t> pixels;  // ARGB8888, copy w x h
        unsigned lastFrame = 0;
    };
    // What the renderer keeps for one texture of the current generation.
    struct Upload {
        SDL_Texture* texture = nullptr;  // the whole picture; made when first drawn as it is
        bool uploaded = false;           // `texture` shows the current generation
        unsigned generation = 0;
        int width = 0, height = 0;
        int opaque = -1;  // every pixel has alpha 255 (1) or not (0); -1 not looked at yet
        std::map<PreparedKey, Prepared> prepared;
        std::map<PreparedKey, Averaged> averaged;
        // The last copy asked for that was not there yet, and in which frame (see preparedCopy).
        PreparedKey lastMissKey{};
        unsigned lastMissFrame = ~0u - 1;
    };
    /// The renderer's entry for `texture` (made on first use; emptied when its generation
    /// changed); null for an empty texture or no renderer.
    Upload* entryFor(Texture2D* texture);
    /// The whole picture as an SDL texture, uploaded now if it is not yet; null when SDL fails.
    SDL_Texture* uploaded(Texture2D* texture, Upload& up);
    /// Every pixel of the texture is opaque (looked at once per generation).
    bool isOpaque(Texture2D* texture, Upload& up);
    /// The resized, tinted pixels a copy is made from (`key` without turn or trim).
    const std::vector<uint32_t>* averagedPixels(Texture2D* texture, Upload& up, const PreparedKey& key);
    void dropPrepared(Upload& up);
    void dropPrepared(std::map<PreparedKey, Prepared>::iterator copy, Upload& up);
    /// Lets go of copies not drawn lately while the copies hold more than the limit.
    void trimPrepared();
    const Prepared* preparedCopy(Texture2D* texture, Upload& up, const PreparedKey& key);
    bool drawAsCopy(Texture2D* texture, Upload& up, int blendMode, bool opaqueQuad, bool premultiplied,
                    const std::vector<SDL_Vertex>& quad, const std::vector<int>& indices);
    int width_ = 0, height_ = 0;
    Mapping mapping_ = Mapping::View;
    bool smooth_ = false;
    Color4B clear_ = Color4B(0, 0, 0, 255);
    AffineTransform toPixel_;
    size_t triangles_ = 0;
    bool software_ = false;  // pixels are made by SDL's software renderer
    unsigned frame_ = 0;
    std::map<Texture2D*, Upload> uploads_;  // keys are retained
    size_t preparedBytes_ = 0;
    size_t preparedLimit_ = 8u << 20;
};

}  // namespace sdl
}  // namespace engine
