#pragma once
/// A sprite made from an image file of the package that can swap its texture in place.
#include <string>

#include "engine/Sprite.h"
#include "engine/Texture.h"

class NSprite : public engine::Sprite {
public:
    /// A new sprite (autoreleased) showing the whole image `file` (a package path with its
    /// extension), or null when the image cannot be loaded.
    static NSprite* create(const std::string& file);
    ~NSprite() override;

    /// Shows the whole of `texture` (the texture rectangle follows its size); a null texture is
    /// ignored and the sprite keeps its picture.
    void replaceTexture(engine::Texture2D* texture);

protected:
    NSprite() = default;
};
