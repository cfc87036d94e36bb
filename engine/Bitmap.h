#pragma once
/// A picture in memory: straight (not premultiplied) RGBA, four bytes a pixel, rows top-down.
/// Textures hold their pixels in one; the back end decodes images into it and writes it as PNG.
#include <cstdint>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Bitmap {
public:
    Bitmap() = default;
    /// `width` x `height` transparent pixels; an empty bitmap for non-positive sizes.
    Bitmap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    /// Bytes from one row to the next (width * 4).
    int pitch() const { return width_ * 4; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }

    /// The pixel at column x, row y counted from the top; transparent black outside.
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& c);
    /// Paints every pixel `c`.
    void fill(const Color4B& c);
    /// Reverses the order of the rows (top-down <-> bottom-up).
    void flipRows();

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
