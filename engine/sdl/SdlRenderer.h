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
/// copies are kept per texture, dropped with the texture's upload, when its generation changes,
/// or after two frames without use.
#include <array>
#include <map>
#include <memory>

#include "engine/Renderer.h"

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
    /// Number of textures currently uploaded to this renderer.
    size_t getUploadedTextureCount() const { return uploads_.size(); }
    /// Drops every uploaded texture copy (they are uploaded again on next use).
    void releaseUploads();
    /// Number of pre-scaled / pre-tinted copies currently kept (software renderers only).
    size_t getPreparedCopyCount() const;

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
    struct Upload {
        SDL_Texture* texture = nullptr;
        unsigned generation = 0;
        int width = 0, height = 0;
        bool opaque = false;  // every pixel has alpha 255: drawn without blending when it can be
        std::map<PreparedKey, Prepared> prepared;
    };
    Upload* uploadedTexture(Texture2D* texture);
    static void dropPrepared(Upload& up);
    const Prepared* preparedCopy(Texture2D* texture, Upload& up, const PreparedKey& key);
    bool drawAsCopy(Texture2D* texture, Upload& up, int blendMode, bool premultiplied,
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
};

}  // namespace sdl
}  // namespace engine
