#pragma once
/// The SDL back end of the renderer: textured triangles through SDL_RenderGeometry on any
/// SDL_Renderer (a window's, or a software renderer drawing into a surface).
///
/// World points (y up) are mapped to target pixels (y down) by an affine map: either the one of
/// the runtime's view (window and headless frames) or "one point per pixel, origin at the
/// bottom-left" (render textures). Textures are uploaded on first use and re-uploaded when their
/// generation changes; an uploaded copy is dropped once nothing but this renderer holds the
/// texture.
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
    void setClearColor(const Color4B& c) { clear_ = c; }

    void beginFrame() override;
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                       BlendFunc blend) override;
    void setClip(const Rect& worldRect) override;
    void clearClip() override;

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

protected:
    /// Takes ownership of `renderer` (may be null: the renderer then draws nothing).
    SdlRenderer(SDL_Renderer* renderer, int width, int height);
    void setTargetSize(int width, int height) { width_ = width; height_ = height; }
    /// The world-to-pixel map for the current frame.
    AffineTransform worldToPixel() const;

    SDL_Renderer* renderer_ = nullptr;

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        unsigned generation = 0;
        int width = 0, height = 0;
        bool opaque = false;  // every pixel has alpha 255: drawn without blending when it can be
    };
    Upload* uploadedTexture(Texture2D* texture);
    bool drawAsCopy(SDL_Texture* tex, int texW, int texH, const std::vector<SDL_Vertex>& quad,
                    const std::vector<int>& indices);
    int width_ = 0, height_ = 0;
    Mapping mapping_ = Mapping::View;
    bool smooth_ = false;
    Color4B clear_ = Color4B(0, 0, 0, 255);
    AffineTransform toPixel_;
    size_t triangles_ = 0;
    std::map<Texture2D*, Upload> uploads_;  // keys are retained
};

}  // namespace sdl
}  // namespace engine
