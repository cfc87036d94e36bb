/*
 * Draws a small art package once per test run, starts the test runtime on it and turns level lines
 * into boards that tests can drive by touch. The environment hooks the board's sound callback to
 * its own list for as long as it lives. A puzzle parses its line, sets up a world from the rows
 * and sends touches at cell centres through the world's entry points, the same way for cell pairs
 * and for keys.
 */
#include "tests/board/BoardSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "board/BoardEvents.h"
#include "progress/LevelLine.h"
#include "tests/support/TempDir.h"

namespace boardtest {

namespace fs = std::filesystem;

engine::Color4B bgColor() { return {50, 50, 50, 255}; }
// The channel that varies steps by 25 from 10, so colours 0 to 7 give 10 to 185: within a byte,
// and further apart than the tolerance of 8 used by the picture tests.
engine::Color4B maskColor(int c) { return {uint8_t(10 + c * 25), 60, 120, 255}; }
engine::Color4B pointColor(int c) { return {200, uint8_t(10 + c * 25), 40, 255}; }
engine::Color4B lineColor(int c) { return {40, 200, uint8_t(10 + c * 25), 255}; }
engine::Color4B jointColor(int c) { return {250, 250, uint8_t(10 + c * 25), 255}; }
engine::Color4B haloColor(int c) { return {120, uint8_t(10 + c * 25), 250, 255}; }
engine::Color4B tunnelColor() { return {0, 0, 255, 255}; }
engine::Color4B fillColor() { return {255, 0, 255, 255}; }

namespace {

constexpr int kCell = 140;
constexpr int kColors = 8;

// Owns one SDL surface and frees it at the end of its scope, which is why each picture below is
// drawn and saved inside its own braces.
struct Picture {
    SDL_Surface* s;
    explicit Picture(int w = kCell, int h = kCell) {
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // Starts fully transparent, so whatever is not drawn lets the layers beneath show through;
        // blank.png is saved in just this state.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    }
    ~Picture() { SDL_FreeSurface(s); }
    // x, y in image rows counted from the bottom (as the board sees them).
    void rect(int x0, int y0, int x1, int y1, engine::Color4B c) {
        // SDL counts rows from the top, so the upper edge y1 becomes the first row: in a 140 high
        // picture, rows 0 to 8 from the bottom start at row 132.
        SDL_Rect r{x0, s->h - y1, x1 - x0, y1 - y0};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    }
    // Goes through rect pixel by pixel and so shares its bottom-up rows. The halo's disc reaches
    // one pixel past its picture, where SDL_FillRect clips it.
    void disc(int cx, int cy, int radius, engine::Color4B c) {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) rect(x, y, x + 1, y + 1, c);
    }
    void save(const fs::path& file) { IMG_SavePNG(s, file.string().c_str()); }
};

// Fills `root` with the board's pictures and a level file; returns `root`.
std::string fillPackage(const fs::path& root) {
    // Must come before the saves, since writing a PNG does not create its folder.
    fs::create_directories(root / "flow");

    { Picture p; p.save(root / "blank.png"); }
    { Picture p; p.rect(0, 0, kCell, kCell, bgColor()); p.save(root / "flow/bg.png"); }
    for (int c = 0; c < kColors; ++c) {
        const std::string n = std::to_string(c) + ".png";
        { Picture p; p.rect(0, 0, kCell, kCell, maskColor(c)); p.save(root / ("flow/mask_" + n)); }
        { Picture p; p.disc(70, 70, 40, pointColor(c)); p.save(root / ("flow/point_" + n)); }
        { Picture p; p.rect(70, 60, kCell, 80, lineColor(c)); p.save(root / ("flow/line_" + n)); }
        { Picture p; p.rect(55, 55, 85, 85, jointColor(c)); p.save(root / ("flow/line_point_" + n)); }
        { Picture p(2 * kCell, 2 * kCell); p.disc(kCell, kCell, kCell, haloColor(c)); p.save(root / ("flow/halo_" + n)); }
    }
    {
        Picture p;
        p.rect(0, 0, kCell, 8, tunnelColor());
        p.rect(0, kCell - 8, kCell, kCell, tunnelColor());
        p.rect(0, 0, 8, kCell, tunnelColor());
        p.rect(kCell - 8, 0, kCell, kCell, tunnelColor());
        p.save(root / "flow/tunnel_mask.png");
    }
    { Picture p; p.rect(20, 20, 120, 120, fillColor()); p.save(root / "flow/tunnel_mask_fill.png"); }
    { Picture p(30, 30); p.rect(0, 0, 30, 30, {255, 255, 255, 255}); p.save(root / "flow/ok.png"); }
    fs::create_directories(root / "worlds");
    std::ofstream(root / "worlds/boardtest.wld") << "3,0;0,1,2;3,4,5;6,7,8\n\n4,0;0,4,8;12,13,14,15\n";
    return root.string();
}

}  // namespace

const std::string& packageDir() {
    // Made once per run and removed when the test program ends.
    static const testenv::TempDir dir("strandix-board-pkg");
    // Depends on dir being initialised first. If the folder could not be made, nothing is drawn
    // and the current directory stands in.
    static const std::string root = dir.made() ? fillPackage(dir.path()) : ".";
    return root;
}

BoardEnv::BoardEnv() {
    testenv::TestEnv::Options options;
    options.packageDir = packageDir();
    env_ = std::make_unique<testenv::TestEnv>(options);
    // The callback captures this object and is shared by the whole program, so only one BoardEnv
    // should live at a time: a second would take over the sounds, and its end would clear the
    // hook.
    BoardEvents::playSound = [this](const std::string& sound) { sounds_.push_back(sound); };
}

BoardEnv::~BoardEnv() {
    // Unhooked before the runtime goes down, so no late sound can reach a list that is being
    // destroyed.
    BoardEvents::playSound = nullptr;
    env_.reset();
}

int BoardEnv::count(const std::string& sound) const {
    int n = 0;
    for (const auto& s : sounds_) n += s == sound;
    return n;
}

Puzzle::Puzzle(const std::string& levelLine, float width, float height) {
    const LevelLine line = LevelLine::parse(levelLine);
    // At scale 1 unless a size is given (a level without a board is not built anyway).
    const int columns = std::max(1, line.columns()), rowCount = std::max(1, line.height());
    world_ = World::create();
    // Each side falls back on its own to 140 per cell, which gives scale 1 when both are left at
    // 0. The minimum of one cell above keeps the area from being empty for an empty line.
    world_->setupRows(line.rows, width > 0 ? width : columns * 140.f, height > 0 ? height : rowCount * 140.f);
}

void Puzzle::drag(const std::vector<std::pair<int, int>>& cells, bool lift) {
    if (cells.empty()) return;
    down(cells.front().first, cells.front().second);
    // The first cell gets a move right after its down, so a drag over one cell still sends a move.
    // Without the lift the drag stays active, for looking at the board midway.
    for (const auto& c : cells) move(c.first, c.second);
    if (lift) up(cells.back().first, cells.back().second);
}

void Puzzle::dragKeys(const std::vector<int>& keys, bool lift) {
    if (keys.empty()) return;
    world_->touchBegan(atKey(keys.front()));
    // Keys need not be neighbours or distinct; they are sent in the given order, so a list may
    // also jump or go back.
    for (int k : keys) world_->touchMoved(atKey(k));
    if (lift) world_->touchEnded(atKey(keys.back()));
}

std::vector<int> Puzzle::path(int color) {
    std::vector<int> keys;
    for (const auto& e : rope(color).getPath()) keys.push_back(e.second);
    return keys;
}

}  // namespace boardtest
