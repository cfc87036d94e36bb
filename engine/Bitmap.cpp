/*
 * Stores the picture as one packed byte vector in which pixel (x, y) starts at byte (y * width +
 * x) * 4. Single-pixel reads and writes are checked against the bounds.
 */
#include "engine/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace engine {

Bitmap::Bitmap(int width, int height) {
    // Leaves both sizes 0 and the vector empty, so the bounds checks below turn away every
    // coordinate.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
}

Color4B Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Bitmap::setPixel(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Bitmap::fill(const Color4B& c) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

void Bitmap::flipRows() {
    const size_t row = static_cast<size_t>(pitch());
    std::vector<uint8_t> tmp(row);
    // Stops at half the height: of 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = pixels_.data() + y * row;
        uint8_t* b = pixels_.data() + (height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace engine
