#include "engine/sdl/Fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/Runtime.h"

namespace engine {
namespace sdl {

namespace {
using Key = std::tuple<std::string, int, int>;
// Never destroyed: fonts stay open until closeAllFonts, even past static destruction.
std::map<Key, TTF_Font*>& fonts() {
    static auto* open = new std::map<Key, TTF_Font*>();
    return *open;
}
}  // namespace

TTF_Font* openFont(const std::string& fullPath, float pixelSize, int outline) {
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
    open.emplace(key, font);
    return font;
}

void closeAllFonts() {
    for (auto& [key, font] : fonts()) TTF_CloseFont(font);
    fonts().clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace sdl
}  // namespace engine
