#pragma once
/// A textured rectangle. Its content size is its texture rectangle in points.
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    /// An empty sprite with no texture.
    static Sprite* create();
    /// Null when the image cannot be loaded. The texture comes from the texture cache.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    /// Shows `rect` (in points, origin at the texture's top-left, y down) of `texture`.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    ~Sprite() override;

    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    /// Retains the new texture; keeps the current texture rectangle.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// Sets the part of the texture shown and the content size to the rectangle's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }
    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

protected:
    Sprite();
    RefPtr<Texture2D> texture_;
    Rect textureRect_;
    BlendFunc blend_ = BlendFunc::AlphaNonPremultiplied;
};

}  // namespace engine
