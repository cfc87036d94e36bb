/*
 * Implements the engine's Backend interface with SDL: image calls convert between Bitmap and
 * short-lived SDL surfaces, while font, audio and picture-rendering calls forward to helpers in
 * the sdl namespace. install() hands the engine one instance for the whole process, along with the
 * source for packaged files.
 */
#include "engine/sdl/Backend.h"

#include <SDL.h>

#include "engine/Backend.h"
#include "engine/Files.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Image.h"
#include "engine/sdl/MixerAudio.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/PackageFiles.h"

namespace engine {
namespace sdl {

namespace {

class SdlBackend : public Backend {
public:
    bool loadImage(const std::string& fullPath, Bitmap& out) override {
        SDL_Surface* surface = loadImageRGBA(fullPath);
        // Runs for a null surface too, so out is overwritten even when loading fails, and the
        // result depends on whether it ended up with pixels.
        out = toBitmap(surface);
        if (surface) SDL_FreeSurface(surface);
        return !out.empty();
    }
    bool decodeImage(const std::string& fullPath, Bitmap& out, std::string& error) override {
        SDL_Surface* surface = decodeImageRGBA(fullPath, error);
        out = toBitmap(surface);
        if (surface) SDL_FreeSurface(surface);
        return !out.empty();
    }
    // SDL keeps a thread's error text until SDL_TLSCleanup, which only its own threads call.
    void endWorkerThread() override { SDL_TLSCleanup(); }
    bool savePNG(const Bitmap& bitmap, const std::string& path, bool flipRows, bool alpha) override {
        SDL_Surface* surface = surfaceOf(bitmap);
        // The sdl:: prefix is needed, since the plain name would find this method instead of the
        // free function. The surface is freed below whether or not the save worked.
        const bool ok = surface && sdl::savePNG(surface, path, flipRows, alpha);
        if (surface) SDL_FreeSurface(surface);
        return ok;
    }
    Font* openFont(const std::string& fullPath, float pixelSize, int outline) override {
        return sdl::openFont(fullPath, pixelSize, outline);
    }
    void prefetchFont(const std::string& fullPath) override { sdl::prefetchFontFile(fullPath); }
    std::unique_ptr<Renderer> createPictureRenderer(int width, int height) override {
        auto target = OffscreenRenderer::create(width, height);
        if (!target) return nullptr;
        target->setMapping(SdlRenderer::Mapping::PixelsYUp);
        target->setFrameCache(false);  // a render texture draws a picture or two, not frames
        // Fully transparent, so parts of the picture that nothing draws on stay see-through.
        target->setClearColor(Color4B(0, 0, 0, 0));
        return target;
    }
    std::unique_ptr<AudioBackend> openAudio() override { return createMixerAudio(); }
};

}  // namespace

void install() {
    // Being a static local, it is created on the first call and reused if install() runs again.
    static auto* backend = new SdlBackend();  // never destroyed: nodes released at exit may still load
    Backend::install(backend);
    Files::getInstance()->setPackageSource(&packageFiles());
}

}  // namespace sdl
}  // namespace engine
