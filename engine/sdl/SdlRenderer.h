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
/// (a copy of a dialog's panel costs milliseconds) or that was made in memory rather than read
/// from a file (labels are rendered again at every size an animation shows them), and pictures
/// larger than any art (`kMaxImageSide`) are never copied.
///
/// The class is defined in four files, one per concern: SdlRenderer.cpp (the map to pixels,
/// drawing and clipping), SdlFrameCache.cpp (the frame cache), SdlUploads.cpp (the upload cache)
/// and SdlCopies.cpp (the software copies).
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
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Color;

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
    /// Linear filtering of scaled textures on a GPU window; nearest when off (the default). A
    /// software renderer always filters what it draws scaled (most of it comes from copies
    /// averaged at the drawn size anyway).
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
    /// all copies hold more than this many bytes. Default 4 MiB (the copies of a 14 x 14 board
    /// and its screen take about 2).
    void setPreparedBytesLimit(size_t bytes) { preparedLimit_ = bytes; }

    /// Frames that begin as the frame before did (the board under a dialog, a still screen, the
    /// cells before the one a finger changes) take those pixels back from a snapshot instead of
    /// drawing them again. Every draw of a frame is named by a hash of all it is given (texture
    /// serial and generation, vertices, blend, clip), and the target is kept as it was at the
    /// first draw in which the last frame differed from the one before it (when drawing up to
    /// there drew at least half the target's pixels). A snapshot that still serves moves to a
    /// later point only once each of the last 16 frames parted later than it, so a label that
    /// changes at every tick under a dialog that animates every frame leaves the screen beneath
    /// them cached; meanwhile a second snapshot is kept at the point where the last frame
    /// parted (the board and the dimming under a dialog that comes in), so the frames that part
    /// there draw only what changes as well. Only a target whose pixels the renderer can read
    /// (`targetPixels`) does it; off by default.
    void setFrameCache(bool on) { frameCache_ = on; }
    /// The least share of the target's pixels the draws up to a snapshot's point must have
    /// drawn (counted by the rectangles they cover) for the snapshot to be kept; default 0.5 (a
    /// snapshot costs a copy of the whole target). The count, not the clock, decides, so a
    /// script gives the same frames every run.
    void setSnapshotWorth(double targetShare) { snapshotWorth_ = targetShare; }
    /// How many draws of the last frame came from the snapshot (tests and benchmarks).
    size_t getCachedDrawCount() const { return cachedDraws_; }

protected:
    /// Takes ownership of `renderer` (may be null: the renderer then draws nothing).
    SdlRenderer(SDL_Renderer* renderer, int width, int height);
    void setTargetSize(int width, int height) { width_ = width; height_ = height; }
    /// The world-to-pixel map for the current frame.
    AffineTransform worldToPixel() const;
    /// The target's pixels (ARGB8888, rows `pitch` bytes apart) with every queued draw done,
    /// when the renderer draws into memory it can read and write; null otherwise.
    virtual uint32_t* targetPixels(int& pitch) { (void)pitch; return nullptr; }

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
        int uniform = -1;  // every pixel is the same (1) or not (0); -1 not looked at yet
        uint32_t colour = 0;  // that pixel, ARGB8888, when uniform
        std::map<PreparedKey, Prepared> prepared;
        std::map<PreparedKey, Averaged> averaged;
        // The copies asked for that were not there yet, in frame `missFrame` and in the frame
        // before it (see preparedCopy).
        std::vector<PreparedKey> missedNow, missedBefore;
        unsigned missFrame = ~0u - 1;
    };
    /// The renderer's entry for `texture` (made on first use; emptied when its generation
    /// changed); null for an empty texture or no renderer.
    Upload* entryFor(Texture2D* texture);
    /// Readies `texture` for its first draw (Renderer::prepare): uploaded, its pixels looked at.
    void prepareTexture(Texture2D* texture);
    /// The whole picture as an SDL texture, uploaded now if it is not yet; null when SDL fails.
    SDL_Texture* uploaded(Texture2D* texture, Upload& up);
    /// Every pixel of the texture is opaque (looked at once per generation).
    bool isOpaque(Texture2D* texture, Upload& up);
    /// Every pixel of the texture is the same (up.colour); looked at once per generation, and
    /// most pictures tell at their second pixel.
    bool isUniform(Texture2D* texture, Upload& up);
    /// The resized, tinted pixels a copy is made from (`key` without turn or trim).
    const std::vector<uint32_t>* averagedPixels(Texture2D* texture, Upload& up, const PreparedKey& key);
    void dropPrepared(Upload& up);
    void dropPrepared(std::map<PreparedKey, Prepared>::iterator copy, Upload& up);
    /// Lets go of copies not drawn lately while the copies hold more than the limit.
    void trimPrepared();
    const Prepared* preparedCopy(Texture2D* texture, Upload& up, const PreparedKey& key);
    bool drawAsCopy(Texture2D* texture, Upload& up, int blendMode, bool opaqueQuad, bool premultiplied,
                    const std::vector<SDL_Vertex>& quad, const std::vector<int>& indices);
    /// Draws `src` of the software texture `tex` into `dst` (target pixels, truncated as SDL
    /// does), tinted by `mod` and blended over unless `blend` is false, straight into the
    /// target's pixels: SDL's filtered stretch into a scratch surface, then a blend that works on
    /// four pixels at a time. False when the target's pixels cannot be reached (SDL draws it).
    bool blendStretched(SDL_Texture* tex, int texWidth, int texHeight, const SDL_Rect& src, const SDL_FRect& dst,
                        const SDL_Color& mod, bool blend);
    /// Fills `dst` (target pixels) with `colour` (ARGB8888, straight alpha) blended over, straight
    /// into the target's pixels; false when they cannot be reached (SDL fills it).
    bool fillOver(const SDL_FRect& dst, uint32_t colour);
    // ---- the frame cache (setFrameCache) ---------------------------------------------------
    // One draw as it was asked for, held while the frame still matches the one before (drawn
    // later, should it part from it before the snapshot's point).
    struct Command {
        enum Kind : uint8_t { Draw, Clip, NoClip } kind = Draw;
        RefPtr<Texture2D> texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        BlendFunc blend = BlendFunc::AlphaNonPremultiplied;
        Rect clip;
    };
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    /// The pixels of the rectangle x, y, w, h that lie in the target and the clip.
    PixelRect cutToTarget(int x, int y, int w, int h) const;
    struct Snapshot {
        bool valid = false;
        size_t at = 0;  // the pixels after this many draws
        std::unique_ptr<uint32_t[]> pixels;  // width_ x height_ once taken (left unset until then)
        bool clipped = false;
        PixelRect clip;
        double drawnPixels = 0.0;  // what drawing up to its point drew
    };
    bool caching() const { return frameCache_ && renderer_ && software_; }
    /// Takes one draw of the frame: holds it, or draws it now.
    void record(Command::Kind kind, Texture2D* texture, const std::vector<Vertex>* vertices,
                const std::vector<int>* indices, BlendFunc blend, const Rect& clip);
    void execute(const Command& c);
    void drawNow(Texture2D* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                 BlendFunc blend);
    void clipNow(const Rect& worldRect);
    void noClipNow();
    /// The clear beginFrame put off, done before the first pixel is drawn.
    void clearIfDue();
    /// Draws the held draws (the frame parted from the last one before the latest snapshot's
    /// point): those after the stable snapshot's point, on its pixels, when the frame got past
    /// it; all of them otherwise.
    void drawHeld();
    void dropHeld();
    /// Puts the snapshot's pixels and clip back on the target; false when its pixels cannot be
    /// reached.
    bool restore(const Snapshot& shot);
    /// Keeps the target's pixels after the first `index` draws in `shot`.
    void take(Snapshot& shot, size_t index);
    /// The frame first differs from the last one at draw `index`: keep the pixels so far?
    void firstDifference(size_t index);
    bool frameCache_ = false;
    bool clearDue_ = false;
    bool holding_ = false;  // draws match the last frame's and the snapshot lies ahead
    bool same_ = false;     // every draw so far matches the last frame's
    uint64_t context_ = 0, lastContext_ = 0;
    std::vector<uint64_t> hashes_, lastHashes_;
    std::vector<Command> held_;
    size_t heldCount_ = 0;
    Snapshot snapshot_;  // the stable one: moves on only once the recent frames all part later
    Snapshot latest_;    // at the last frame's first difference, when that lies past snapshot_'s
    size_t heldAtStable_ = 0;  // draws held when this frame reached snapshot_'s point (0: not yet)
    bool clipped_ = false;
    PixelRect clipRect_;
    double drawnPixels_ = 0.0;  // this frame's, up to now (a restored snapshot counts its own)
    double snapshotWorth_ = 0.5;
    size_t cachedDraws_ = 0;
    // Where the last frames first parted from the frame before them (a ring).
    static constexpr size_t kRecentFrames = 16;
    std::array<size_t, kRecentFrames> recentDifferences_{};
    size_t recentCount_ = 0;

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
    size_t preparedLimit_ = 4u << 20;
    SDL_Surface* scratch_ = nullptr;  // blendStretched's stretched pixels (grows, at most a target's)
};

}  // namespace sdl
}  // namespace engine
