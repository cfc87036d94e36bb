#pragma once
/// Draws nodes into an offscreen RGBA picture.
///
///   auto* rt = RenderTexture::create(w, h);
///   rt->begin(); node->visit(); rt->end();
///
/// Between begin and end, `Node::visit()` draws the node's subtree with its own position but
/// without its parents' transforms, into the picture (y up, origin at the bottom-left).
/// `getTexture()` follows the usual offscreen convention: its rows are stored bottom-up
/// (`Texture2D::isFlippedY()`), so a sprite showing it must be mirrored vertically
/// (`setRotationX(180)`) to appear upright. `saveToFile` always writes an upright PNG.
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Renderer;
class Sprite;

enum class PixelFormat { RGBA8888 };
enum class ImageFormat { PNG };

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888);
    ~RenderTexture() override;

    /// Starts drawing into the picture, cleared to transparent.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    /// Finishes drawing; the texture now shows what was drawn.
    void end();

    Texture2D* getTexture() const { return texture_.get(); }
    /// A sprite showing the texture (mirrored so that it appears upright).
    Sprite* getSprite() const { return sprite_.get(); }

    /// Writes the picture as PNG to the writable folder under `fileName` (a plain file name).
    /// `callback(this, fullPath)` runs on the main thread at the next frame once the file is
    /// written. Returns false (and never calls back) when the file cannot be written.
    bool saveToFile(const std::string& fileName, ImageFormat format, bool alpha,
                    std::function<void(RenderTexture*, const std::string&)> callback);

private:
    RenderTexture() = default;
    bool initWith(int width, int height);
    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    std::unique_ptr<Renderer> target_;  // draws into the picture; made by the back end
};

}  // namespace engine
