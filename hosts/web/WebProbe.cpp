// What the page's tests can ask of the running game (Module.strandixProbe in the page script):
// they touch the canvas as a player does and need to know where things are and what a screen
// shows. Read-only; the answers are JSON, points in canvas pixels (y down).
//   "screen"            {"screen": NAME} (the configuration section of the screen on show)
//   "find PATH"         {"points": [[x, y], ...]}: the visible nodes a scene path names
//                       (hosts/desktop/SceneScript.h)
//   "text TEXT"         {"points": [...]}: the visible labels showing TEXT
//   "label PATH"        {"text": T}: what the one label PATH names shows
//   "cell C R"          {"point": [x, y], "colour": N}: board cell (column, row from the bottom)
//                       and the rope colour it belongs to (-1: none)
//   "state"             {"background": B, "music": B}: whether the game is in the background,
//                       whether its music plays
//   "solution"          {"ropes": [[[x, y], ...], ...]}: the cells of each rope's stored solution
//                       on the board on screen, and {"solved": [bool, ...]}
//   "zoom"              {"zoom": Z, "max": M, "dpi": D}: the board's zoom and its limit (1: no zoom
//                       offered; both 0 without a board), and the display DPI the view was given
//   "daily YYYY-MM-DD"  {"line": L}: the level line of that date's daily puzzle, as this build
//                       makes it (made on the spot, on the game's thread)
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Linker.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/Square.h"
#include "board/World.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/View.h"
#include "hosts/desktop/SceneScript.h"
#include "levels/Daily.h"
#include "progress/LevelLine.h"
#include "uikit/NLayer.h"
#include "uikit/ZoomView.h"

bool webInBackground();  // WebMain.cpp

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string point(engine::Vec2 world) {
    engine::View* view = engine::Runtime::getInstance()->getView();
    const engine::Vec2 p = view ? view->worldToFrame(world) : world;
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f]", p.x, p.y);
    return buf;
}

std::string points(const std::vector<engine::Node*>& nodes) {
    std::string out = "{\"points\":[";
    for (size_t i = 0; i < nodes.size(); ++i) out += (i ? "," : "") + point(desktop::scene::centreOf(nodes[i]));
    return out + "]}";
}

std::string solution() {
    World* world = World::current();
    Grid* grid = world ? world->getGrid() : nullptr;
    if (!grid || grid->getColumns() <= 0) return "{\"ropes\":[],\"solved\":[]}";
    std::string ropes, solved;
    for (int colour = 0; colour < world->getRopesCount(); ++colour) {
        Rope* rope = world->getRope(colour);
        std::string cells;
        for (int key : rope->getSolution()) {
            const engine::Vec2 cell = LevelLine::locationOf(key, grid->getColumns());
            engine::Vec2 p;
            if (!desktop::scene::cellCentre(static_cast<int>(cell.x), static_cast<int>(cell.y), p)) continue;
            cells += (cells.empty() ? "" : ",") + point(p);
        }
        ropes += std::string(colour ? "," : "") + "[" + cells + "]";
        solved += std::string(colour ? "," : "") + (rope->isCorrect() ? "true" : "false");
    }
    return "{\"ropes\":[" + ropes + "],\"solved\":[" + solved + "]}";
}

std::string answer(const std::string& query) {
    const size_t space = query.find(' ');
    const std::string verb = query.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : query.substr(space + 1);
    if (verb == "screen") {
        NLayer* layer = Linker::getCurrentLayer();
        return "{\"screen\":" + quoted(layer ? layer->uiName : "none") + "}";
    }
    if (verb == "find") return desktop::scene::validPath(rest) ? points(desktop::scene::find(rest)) : "{\"points\":[]}";
    if (verb == "text") return points(desktop::scene::labelsShowing(rest));
    if (verb == "label") {
        std::string error;
        engine::Node* n = desktop::scene::validPath(rest) ? desktop::scene::findOne(rest, error) : nullptr;
        auto* label = dynamic_cast<engine::Label*>(n);
        return label ? "{\"text\":" + quoted(label->getString()) + "}" : "{\"error\":" + quoted(error) + "}";
    }
    if (verb == "solution") return solution();
    if (verb == "zoom") {
        ZoomView* zoom = nullptr;
        if (NLayer* layer = Linker::getCurrentLayer())
            for (engine::Node* child : layer->getChildren())
                if ((zoom = dynamic_cast<ZoomView*>(child))) break;
        engine::View* view = engine::Runtime::getInstance()->getView();
        char buf[96];
        std::snprintf(buf, sizeof buf, "{\"zoom\":%.3f,\"max\":%.3f,\"dpi\":%.1f}", zoom ? zoom->getZoom() : 0.f,
                      zoom ? zoom->getMaxZoom() : 0.f, view ? view->getDisplayDpi() : 0.f);
        return buf;
    }
    if (verb == "daily") {
        levels::CivilDate date;
        if (!levels::parseDate(rest, date)) return "{\"error\":\"no such date\"}";
        const levels::GeneratedLevel made = levels::dailyLevel(date);
        return "{\"line\":" + quoted(made.level.ropes.empty() ? "" : levels::formatLine(made.level)) + "}";
    }
    if (verb == "state") {
        const bool music = engine::Audio::getInstance()->isBackgroundMusicPlaying();
        return std::string("{\"background\":") + (webInBackground() ? "true" : "false") +
               ",\"music\":" + (music ? "true" : "false") + "}";
    }
    if (verb == "cell") {
        int column = -1, row = -1;
        Grid* grid = Grid::current();
        engine::Vec2 p;
        if (std::sscanf(rest.c_str(), "%d %d", &column, &row) != 2 || !grid ||
            !grid->isValid(engine::Vec2(static_cast<float>(column), static_cast<float>(row))) ||
            !desktop::scene::cellCentre(column, row, p))
            return "{\"error\":\"no such cell on screen\"}";
        Square* sq = grid->getSquare(grid->getKey(engine::Vec2(static_cast<float>(column), static_cast<float>(row))));
        return "{\"point\":" + point(p) + ",\"colour\":" + std::to_string(sq ? sq->getColor() : -1) + "}";
    }
    return "{\"error\":" + quoted("unknown query " + verb) + "}";
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* strandix_web_probe(const char* query) {
    static std::string last;
    last = answer(query ? query : "");
    return last.c_str();
}
