#include "engine/sdl/PackageFiles.h"

#include <SDL.h>

#include <cstdint>

namespace engine {
namespace sdl {

namespace {

class SdlPackageFiles : public PackageSource {
public:
    bool readAtMost(const std::string& fullPath, std::vector<uint8_t>& out, size_t limit,
                    bool& tooLarge) const override {
        out.clear();
        tooLarge = false;
        SDL_RWops* file = open(fullPath);
        if (!file) return false;
        // The size is only a hint: a folder opened as a file on some systems reports an
        // enormous one and reads nothing, a stream may not know its own.
        const Sint64 size = SDL_RWsize(file);
        if (size > 0 && size <= kSizeHint && static_cast<uint64_t>(size) <= limit) out.reserve(static_cast<size_t>(size));
        uint8_t chunk[64 * 1024];
        // Read in pieces, stopping past the limit, whatever size the stream claims.
        for (size_t n; !tooLarge && (n = SDL_RWread(file, chunk, 1, sizeof chunk)) > 0;) {
            out.insert(out.end(), chunk, chunk + n);
            tooLarge = out.size() > limit;
        }
        SDL_RWclose(file);
        if (tooLarge) out.clear();
        if (tooLarge || (out.empty() && size != 0)) {
            std::vector<uint8_t>().swap(out);
            return false;
        }
        return true;
    }
    bool read(const std::string& fullPath, std::vector<uint8_t>& out) const override {
        bool tooLarge = false;
        return readAtMost(fullPath, out, SIZE_MAX, tooLarge);
    }
    bool isFile(const std::string& fullPath) const override {
        SDL_RWops* file = open(fullPath);
        if (!file) return false;
        uint8_t first;
        const bool readable = SDL_RWsize(file) == 0 || SDL_RWread(file, &first, 1, 1) == 1;
        SDL_RWclose(file);
        return readable;
    }
    // SDL offers no way to list the application package's folders.
    std::vector<std::string> list(const std::string&) const override { return {}; }

private:
    static constexpr Sint64 kSizeHint = 256 << 20;
    static SDL_RWops* open(const std::string& fullPath) {
        return fullPath.empty() ? nullptr : SDL_RWFromFile(fullPath.c_str(), "rb");
    }
};

}  // namespace

const PackageSource& packageFiles() {
    static const SdlPackageFiles* files = new SdlPackageFiles();  // never destroyed: reads may come at exit
    return *files;
}

}  // namespace sdl
}  // namespace engine
