#include "engine/sdl/Fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/Runtime.h"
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
    Bitmap render(const std::string& text) const override {
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
        Bitmap out = toBitmap(glyphs);
        if (glyphs) SDL_FreeSurface(glyphs);
        return out;
    }

private:
    TTF_Font* font_;
};

using Key = std::tuple<std::string, int, int>;
// Never destroyed: fonts stay open until closeAllFonts, even past static destruction.
std::map<Key, TtfFont*>& fonts() {
    static auto* open = new std::map<Key, TtfFont*>();
    return *open;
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
    if (it != open.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), size);
    if (!font) return nullptr;  // failures are not cached: the file may appear later
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    auto* kept = new TtfFont(font);
    open.emplace(key, kept);
    return kept;
}

void closeAllFonts() {
    for (auto& [key, font] : fonts()) delete font;
    fonts().clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace sdl
}  // namespace engine
