#include "engine/sdl/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {
namespace sdl {

static void initImageOnce() {
    // (A function-local static: the first call initialises, on whichever thread, exactly once.)
    static const bool done = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)done;
}

namespace {

uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

enum class Format { Other, Png, Jpeg };

// What the file's first bytes say it is: the package's pictures are PNG (or JPEG), and nothing
// else is handed to a decoder (others decoded gigabytes from a few bytes before any check).
Format formatOf(const std::vector<uint8_t>& file) {
    if (file.size() >= 8 && std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return Format::Png;
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return Format::Jpeg;
    return Format::Other;
}

// The pixel size a PNG or JPEG file declares in its header; false when the header cannot be
// read.
bool declaredSize(const std::vector<uint8_t>& file, Format format, long& width, long& height) {
    if (file.size() < 32) return false;
    const uint8_t* h = file.data();
    if (format == Format::Png) {
        if (std::memcmp(h + 12, "IHDR", 4) != 0) return false;
        width = bigEndian(h + 16, 4), height = bigEndian(h + 20, 4);
        return true;
    }
    if (format == Format::Jpeg) {
        // JPEG: walk the marker segments to the frame header (SOF0..SOF15 but DHT, JPG, DAC).
        size_t at = 2;
        for (int segments = 0; segments < 1000; ++segments) {
            if (at + 4 > file.size() || h[at] != 0xFF) return false;
            const int marker = h[at + 1];
            const size_t length = bigEndian(h + at + 2, 2);
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                if (at + 9 > file.size()) return false;
                height = bigEndian(h + at + 5, 2), width = bigEndian(h + at + 7, 2);
                return true;
            }
            if (length < 2) return false;
            at += 2 + length;
        }
    }
    return false;
}

}  // namespace

SDL_Surface* createSurfaceRGBA(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->h);
    return s;
}

SDL_Surface* copySurfaceRGBA(SDL_Surface* src, bool flipRows) {
    if (!src) return nullptr;
    SDL_Surface* out = createSurfaceRGBA(src->w, src->h);
    if (!out) return nullptr;
    if (SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch, SDL_PIXELFORMAT_RGBA32,
                          out->pixels, out->pitch) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    if (flipRows) {
        auto* rows = static_cast<uint8_t*>(out->pixels);
        std::vector<uint8_t> tmp(out->pitch);
        for (int y = 0; y < out->h / 2; ++y) {
            uint8_t* a = rows + static_cast<size_t>(y) * out->pitch;
            uint8_t* b = rows + static_cast<size_t>(out->h - 1 - y) * out->pitch;
            std::memcpy(tmp.data(), a, out->pitch);
            std::memcpy(a, b, out->pitch);
            std::memcpy(b, tmp.data(), out->pitch);
        }
    }
    return out;
}

namespace {

// Gives every fully transparent pixel the colour of its visible neighbours (alpha weighted), its
// alpha left at 0. A filtered draw mixes neighbouring texels colour by colour; the transparent
// pixels of art files are mostly black, so without this every scaled edge got a dark rim (the
// joints of a rope showed as dark arcs). Unfiltered draws and alpha-weighted copies are alike
// either way: a transparent texel adds nothing to them.
void colourTransparentEdges(SDL_Surface* rgba) {
    auto* px = static_cast<uint8_t*>(rgba->pixels);
    const int w = rgba->w, h = rgba->h;
    auto pixel = [&](int x, int y) { return px + static_cast<size_t>(y) * rgba->pitch + x * 4; };
    // seen[x + 1]: whether a pixel of column x in the rows y-1..y+1 is visible (most transparent
    // pixels lie in wide empty areas, and this passes over them at a glance).
    std::vector<uint8_t> seen(static_cast<size_t>(w) + 2, 0);
    for (int y = 0; y < h; ++y) {
        const int top = std::max(0, y - 1), bottom = std::min(h - 1, y + 1);
        for (int x = 0; x < w; ++x) {
            uint8_t any = 0;
            for (int ny = top; ny <= bottom; ++ny) any |= pixel(x, ny)[3];
            seen[static_cast<size_t>(x) + 1] = any;
        }
        for (int x = 0; x < w; ++x) {
            uint8_t* p = pixel(x, y);
            if (p[3] != 0 || (seen[static_cast<size_t>(x)] | seen[static_cast<size_t>(x) + 1] |
                              seen[static_cast<size_t>(x) + 2]) == 0)
                continue;
            unsigned sum[3] = {0, 0, 0}, weight = 0;
            for (int ny = top; ny <= bottom; ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                    // Only visible pixels lend colour, and those are never changed here.
                    const uint8_t* n = pixel(nx, ny);
                    for (int c = 0; c < 3; ++c) sum[c] += n[c] * n[3];
                    weight += n[3];
                }
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((sum[c] + weight / 2) / weight);
        }
    }
}

}  // namespace

SDL_Surface* decodeImageRGBA(const std::string& fullPath, std::string& error) {
    initImageOnce();
    auto tooLarge = [&](long w, long h) {
        if (w <= kMaxImageSide && h <= kMaxImageSide) return false;
        error = "it is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                std::to_string(kMaxImageSide) + " on a side";
        return true;
    };
    // Read through the engine's files, so the picture comes from wherever the package is.
    const std::vector<uint8_t> file = Files::getInstance()->getDataFromFile(fullPath, Files::kMaxPictureBytes);
    if (file.empty()) {
        error = "no such file, it cannot be read, or it is too large";
        return nullptr;
    }
    const Format format = formatOf(file);
    if (format == Format::Other) {
        error = "it is not a PNG or JPEG picture";
        return nullptr;
    }
    long w = 0, h = 0;
    if (!declaredSize(file, format, w, h)) {
        error = "its header does not say its size";
        return nullptr;
    }
    if (tooLarge(w, h)) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(file.data(), static_cast<int>(std::min<size_t>(file.size(), INT_MAX)));
    SDL_Surface* loaded = !source ? nullptr : format == Format::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source);
    if (source) SDL_RWclose(source);
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    if (tooLarge(loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba)
        colourTransparentEdges(rgba);
    else
        error = SDL_GetError();
    return rgba;
}

SDL_Surface* loadImageRGBA(const std::string& fullPath) {
    std::string error;
    SDL_Surface* rgba = decodeImageRGBA(fullPath, error);
    if (!rgba) log("image: cannot load %s (%s)", fullPath.c_str(), error.c_str());
    return rgba;
}

namespace {

// An SDL stream that appends what is written to a byte vector.
size_t appendToVector(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
}
Sint64 vectorSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
}
Sint64 vectorSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only telling the position is needed (the encoder writes straight through).
    return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? vectorSize(rw) : -1;
}
int closeVectorStream(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool encodePNG(SDL_Surface* surface, std::vector<uint8_t>& png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = vectorSize;
    rw->seek = vectorSeek;
    rw->read = nullptr;
    rw->write = appendToVector;
    rw->close = closeVectorStream;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    return IMG_SavePNG_RW(surface, rw, 1) == 0 && !png.empty();
}

}  // namespace

bool savePNG(SDL_Surface* surface, const std::string& path, bool flipRows, bool alpha) {
    initImageOnce();
    if (!surface || path.empty()) return false;
    SDL_Surface* out = copySurfaceRGBA(surface, flipRows);
    if (!out) return false;
    if (!alpha) {
        auto* px = static_cast<uint8_t*>(out->pixels);
        for (int y = 0; y < out->h; ++y)
            for (int x = 0; x < out->w; ++x) px[static_cast<size_t>(y) * out->pitch + x * 4 + 3] = 255;
    }
    // Encoded in memory, then written through a fresh file renamed into place: a reader never
    // sees a half-written picture, and a link planted under the name is never written through.
    std::vector<uint8_t> png;
    bool ok = encodePNG(out, png);
    SDL_FreeSurface(out);
    ok = ok && Files::writeFileReplacing(path, png.data(), png.size());
    if (!ok) log("image: cannot write %s", path.c_str());
    return ok;
}

Bitmap toBitmap(SDL_Surface* surface, bool flipRows) {
    if (!surface) return Bitmap();
    Bitmap out(surface->w, surface->h);
    if (out.empty() || SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                         surface->pitch, SDL_PIXELFORMAT_RGBA32, out.data(), out.pitch()) != 0)
        return Bitmap();
    if (flipRows) out.flipRows();
    return out;
}

SDL_Surface* surfaceOf(const Bitmap& bitmap) {
    if (bitmap.empty()) return nullptr;
    // The surface only reads the pixels; SDL's signature takes them as writable.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bitmap.data()), bitmap.width(), bitmap.height(),
                                              32, bitmap.pitch(), SDL_PIXELFORMAT_RGBA32);
}

}  // namespace sdl
}  // namespace engine
