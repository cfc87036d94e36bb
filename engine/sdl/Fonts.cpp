#include "engine/sdl/Fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/BackgroundWork.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/sdl/Image.h"

namespace engine {
namespace sdl {

namespace {

class TtfFont : public Font {
public:
    explicit TtfFont(TTF_Font* font) : font_(font) {}
    ~TtfFont() override { TTF_CloseFont(font_); }

    int measure(const std::string& text) const override {
        int w = 0, h = 0;
        if (text.empty() || TTF_SizeUTF8(font_, text.c_str(), &w, &h) != 0) return 0;
        return w;
    }
    int lineSkip() const override { return TTF_FontLineSkip(font_); }
    int height() const override { return TTF_FontHeight(font_); }
    GlyphCoverage render(const std::string& text) const override {
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) return GlyphCoverage();
        GlyphCoverage c;
        c.width = glyphs->w;
        c.height = glyphs->h;
        c.step = 4;
        if (glyphs->format->format == SDL_PIXELFORMAT_ARGB8888) {
            // The coverage is the alpha of SDL_ttf's own picture (the high byte of each pixel's
            // word), read where it is.
            c.pitch = glyphs->pitch;
            c.values = static_cast<const uint8_t*>(glyphs->pixels) + (SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0);
            c.holder = std::shared_ptr<SDL_Surface>(glyphs, SDL_FreeSurface);
            return c;
        }
        auto converted = std::make_shared<Bitmap>(toBitmap(glyphs));
        SDL_FreeSurface(glyphs);
        if (converted->empty()) return GlyphCoverage();
        c.pitch = converted->pitch();
        c.values = converted->data() + 3;  // RGBA
        c.holder = std::move(converted);
        return c;
    }

private:
    TTF_Font* font_;
};

// Font files read whole, once per path: FreeType reads glyph outlines as it needs them, and
// from a file every read is a seek and a read through stdio (a tenth of the frame that builds a
// screen full of labels). Kept as long as the fonts made from them.
std::map<std::string, std::vector<uint8_t>>& fontFiles() {
    static auto* files = new std::map<std::string, std::vector<uint8_t>>();
    return *files;
}

// Font files being read ahead (prefetchFontFile), each on a thread of its own: reading one
// into fresh memory costs the main thread about a millisecond, mostly first-touch page faults.
std::map<std::string, std::future<std::vector<uint8_t>>>& readsAhead() {
    static auto* reads = new std::map<std::string, std::future<std::vector<uint8_t>>>();
    return *reads;
}

const std::vector<uint8_t>* fontFile(const std::string& fullPath) {
    auto& files = fontFiles();
    auto it = files.find(fullPath);
    if (it != files.end()) return &it->second;
    std::vector<uint8_t> bytes;
    auto ahead = readsAhead().find(fullPath);
    if (ahead != readsAhead().end()) {
        bytes = ahead->second.get();
        readsAhead().erase(ahead);
    } else {
        bytes = Files::getInstance()->getDataFromFile(fullPath, Files::kMaxFontBytes);  // wherever the package is
    }
    if (bytes.empty()) return nullptr;
    return &files.emplace(fullPath, std::move(bytes)).first->second;
}

using Key = std::tuple<std::string, int, int>;
struct Open {
    TtfFont* font;
    uint64_t lastUse;
};
// Never destroyed: fonts stay open until closeAllFonts, even past static destruction.
std::map<Key, Open>& fonts() {
    static auto* open = new std::map<Key, Open>();
    return *open;
}
uint64_t uses = 0;

// Labels are drawn at the size they are shown, so an animation that grows one asks for many
// sizes, each a font of its own with its own glyphs: only the fonts used last stay open.
constexpr size_t kOpenFonts = 32;

void closeLeastUsed() {
    auto& open = fonts();
    while (open.size() > kOpenFonts) {
        auto oldest = open.begin();
        for (auto it = open.begin(); it != open.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        delete oldest->second.font;
        open.erase(oldest);
    }
}

}  // namespace

Font* openFont(const std::string& fullPath, float pixelSize, int outline) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("font: SDL_ttf cannot start (%s)", TTF_GetError());
        return nullptr;
    }
    int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    outline = std::max(0, outline);
    Key key(fullPath, size, outline);
    auto& open = fonts();
    auto it = open.find(key);
    if (it != open.end()) {
        it->second.lastUse = ++uses;
        return it->second.font;
    }
    const std::vector<uint8_t>* bytes = fontFile(fullPath);
    SDL_RWops* source = bytes ? SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())) : nullptr;
    TTF_Font* font = source ? TTF_OpenFontRW(source, 1, size) : nullptr;
    if (!font) {
        // Failures are not cached (the file may appear later); bytes other fonts read stay.
        bool used = false;
        for (const auto& [k, f] : open) used = used || std::get<0>(k) == fullPath;
        if (!used) fontFiles().erase(fullPath);
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    auto* kept = new TtfFont(font);
    open.emplace(key, Open{kept, ++uses});
    closeLeastUsed();  // (never the one just opened: it was used last)
    return kept;
}

size_t openFontCount() { return fonts().size(); }

void prefetchFontFile(const std::string& fullPath) {
    if (fullPath.empty() || fontFiles().count(fullPath) || readsAhead().count(fullPath)) return;
    if (!BackgroundWork::onThreads()) return;  // read when a font first needs it
    // (Files reads from any thread: images are decoded ahead on a worker as well.)
    try {
        readsAhead().emplace(fullPath, std::async(std::launch::async, [fullPath] {
                                 return Files::getInstance()->getDataFromFile(fullPath, Files::kMaxFontBytes);
                             }));
    } catch (const std::system_error&) {
        // No thread to be had: the file is read when a font first needs it.
    }
}

void closeAllFonts() {
    for (auto& [path, read] : readsAhead()) read.wait();
    readsAhead().clear();
    for (auto& [key, o] : fonts()) delete o.font;
    fonts().clear();
    fontFiles().clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace sdl
}  // namespace engine
