// Board pictures: a board rendered headless mid-drag and after a crossing, checked at a few
// points of each cell (centre, the four edge middles, a corner) against the colours of the
// synthetic art, so the test follows the rules of appearance and not one drawing of the art.
// The pictures are also written under the build folder for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/Grid.h"
#include "board/World.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "tests/board/BoardSupport.h"

using boardtest::BoardEnv;
using boardtest::Puzzle;
using engine::Color4B;
using engine::Vec2;
namespace bt = boardtest;

namespace {

const char* kCross = "5,0,0,0,0;10,11,12,13,14;2,7,12,17,22";

// Probe points inside a cell, in cell pixels (the cell is 140 square at scale 1).
enum Probe { Centre, Left, Right, Down, Up, Corner, Rim };
Vec2 offset(Probe p) {
    switch (p) {
        case Centre: return {83, 83};  // inside the joint and the dot, beside any segment
        case Left: return {15, 70};
        case Right: return {125, 70};
        case Down: return {70, 15};
        case Up: return {70, 125};
        case Corner: return {12, 12};
        case Rim: return {4, 70};
    }
    return {};
}

std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

class Picture {
public:
    explicit Picture(Grid& grid) : grid_(grid) {
        const auto size = grid.getRoot()->getContentSize();
        renderer_ = engine::sdl::OffscreenRenderer::create(int(size.width), int(size.height));
        renderer_->setMapping(engine::sdl::SdlRenderer::Mapping::PixelsYUp);
    }
    void render() {
        renderer_->beginFrame();
        renderer_->renderSubtree(grid_.getRoot());
        renderer_->endFrame();
    }
    Color4B at(int x, int y, Probe p) const {
        return renderer_->getPixelAtWorld(grid_.getPosition(Vec2(x, y)) + offset(p));
    }
    void save(const std::string& name) const {
        const std::filesystem::path dir = std::filesystem::path(STRANDIX_BINARY_DIR) / "board_pictures";
        std::filesystem::create_directories(dir);
        renderer_->savePNG((dir / name).string());
    }
    // Expects colour `c` (within a small tolerance) at a probe of a cell.
    void expect(int x, int y, Probe p, Color4B c, const char* what) const {
        const Color4B got = at(x, y, p);
        const bool near = std::abs(got.r - c.r) < 8 && std::abs(got.g - c.g) < 8 && std::abs(got.b - c.b) < 8;
        EXPECT_TRUE(near) << what << " at cell (" << x << "," << y << ") probe " << p << ": got " << str(got)
                          << ", want " << str(c);
    }

private:
    Grid& grid_;
    std::unique_ptr<engine::sdl::OffscreenRenderer> renderer_;
};

}  // namespace

TEST(BoardPictureTest, MidDragShowsTintsDotsAndSegmentsTurnedTowardThePreviousCell) {
    BoardEnv env;
    Puzzle p(kCross);
    p.drag({{0, 2}, {1, 2}, {2, 2}}, /*lift=*/false);
    Picture pic(p.grid());
    pic.render();
    pic.save("mid_drag.png");

    // The start: its dot, tinted around it, no segment.
    pic.expect(0, 2, Centre, bt::pointColor(0), "start dot");
    pic.expect(0, 2, Corner, bt::maskColor(0), "start tint");
    pic.expect(0, 2, Right, bt::maskColor(0), "no segment at the start");
    // Cells entered from the left: segment toward the left edge, joint at the centre.
    for (int x : {1, 2}) {
        pic.expect(x, 2, Left, bt::lineColor(0), "segment toward the previous cell");
        pic.expect(x, 2, Right, bt::maskColor(0), "nothing toward the next cell");
        pic.expect(x, 2, Centre, bt::jointColor(0), "joint");
        pic.expect(x, 2, Corner, bt::maskColor(0), "tint");
    }
    // Not reached yet: background, and the far endpoint's dot untinted.
    pic.expect(3, 2, Centre, bt::bgColor(), "free cell");
    pic.expect(4, 2, Centre, bt::pointColor(0), "far dot");
    pic.expect(4, 2, Corner, bt::bgColor(), "far endpoint untinted");
    pic.expect(2, 0, Centre, bt::pointColor(1), "other rope's dot");

    // Segments entered from below, from above and from the right.
    p.up(2, 2);
    p.drag({{2, 0}, {2, 1}});
    p.drag({{4, 2}, {3, 2}});
    pic.render();
    pic.save("directions.png");
    pic.expect(2, 1, Down, bt::lineColor(1), "from below: segment down");
    pic.expect(2, 1, Up, bt::maskColor(1), "from below: nothing up");
    pic.expect(3, 2, Right, bt::lineColor(0), "from the right: segment right");
    pic.expect(3, 2, Left, bt::maskColor(0), "from the right: nothing left");
    p.drag({{2, 4}, {2, 3}});  // rope 1 drawn from its other end
    pic.render();
    pic.expect(2, 3, Up, bt::lineColor(1), "from above: segment up");
    pic.expect(2, 3, Down, bt::maskColor(1), "from above: nothing down");
    pic.expect(2, 1, Corner, bt::bgColor(), "the redrawn rope left its old cells");
}

TEST(BoardPictureTest, ACrossingHidesTheLineBeyondItAndTheCommitCutsIt) {
    BoardEnv env;
    Puzzle p(kCross);
    p.drag({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    p.drag({{2, 0}, {2, 1}, {2, 2}}, /*lift=*/false);
    Picture pic(p.grid());
    pic.render();
    pic.save("crossing.png");
    pic.expect(1, 2, Left, bt::lineColor(0), "line before the crossing stays");
    pic.expect(2, 2, Down, bt::lineColor(1), "the crossing rope's segment");
    pic.expect(2, 2, Corner, bt::maskColor(1), "the crossing rope's tint");
    pic.expect(2, 2, Left, bt::maskColor(1), "the crossed line is not drawn there");
    pic.expect(3, 2, Left, bt::maskColor(0), "line beyond the crossing hidden, tint kept");
    pic.expect(3, 2, Centre, bt::maskColor(0), "joint beyond the crossing hidden");
    pic.expect(4, 2, Left, bt::maskColor(0), "the end's segment hidden");

    // Withdrawing shows the whole line again; going back over it hides it again.
    p.move(2, 1);
    pic.render();
    pic.expect(2, 2, Left, bt::lineColor(0), "the crossed cell's line back");
    pic.expect(3, 2, Left, bt::lineColor(0), "line beyond the crossing shown again");
    pic.expect(3, 2, Centre, bt::jointColor(0), "joint beyond the crossing shown again");
    pic.expect(4, 2, Left, bt::lineColor(0), "the end's segment shown again");
    p.move(2, 2);
    pic.render();
    pic.expect(3, 2, Left, bt::maskColor(0), "hidden again when crossed again");
    pic.expect(3, 2, Centre, bt::maskColor(0), "joint hidden again");

    p.up(2, 2);
    pic.render();
    pic.save("after_crossing.png");
    pic.expect(2, 2, Centre, bt::jointColor(1), "the cell now belongs to the crossing rope");
    pic.expect(3, 2, Corner, bt::bgColor(), "cut off: free again");
    pic.expect(4, 2, Corner, bt::bgColor(), "the end no longer tinted");
    pic.expect(1, 2, Left, bt::lineColor(0), "what stays of the cut rope");
}

TEST(BoardPictureTest, ATunnelShowsItsFillOnlyWhileALineRunsThrough) {
    BoardEnv env;
    Puzzle p("3,0,0,0,1,4;0,3,6,7,8;1,4,5,2");
    Picture pic(p.grid());
    pic.render();
    pic.expect(1, 1, Rim, bt::tunnelColor(), "tunnel frame");
    pic.expect(1, 1, Centre, bt::bgColor(), "empty tunnel");
    p.dragKeys({1, 4, 5}, false);
    pic.render();
    pic.save("tunnel.png");
    pic.expect(1, 1, Centre, bt::fillColor(), "tunnel fill");
    pic.expect(1, 1, Rim, bt::tunnelColor(), "tunnel frame above the lines");
    pic.expect(1, 1, Corner, bt::bgColor(), "no tint on a tunnel");
    pic.expect(2, 1, Left, bt::lineColor(1), "next cell entered from the tunnel");
    p.world().touchMoved(p.atKey(4));
    p.world().touchMoved(p.atKey(1));
    pic.render();
    pic.expect(1, 1, Centre, bt::bgColor(), "fill gone with the line");
}

TEST(BoardPictureTest, TheShippedArtDrawsATintedBoard) {
    const std::string pkg = STRANDIX_PACKAGE_DIR;
    if (!std::filesystem::exists(pkg + "/flow/bg.png")) GTEST_SKIP() << "no board art in the built package";
    testenv::TestEnv env;
    Puzzle p(kCross, 700, 700);
    p.drag({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    p.drag({{2, 0}, {2, 1}, {2, 2}}, false);
    Picture pic(p.grid());
    pic.render();
    pic.save("shipped_art_crossing.png");
    const Color4B tinted = pic.at(3, 2, Corner), plain = pic.at(3, 4, Corner);
    EXPECT_NE(str(tinted), str(plain)) << "a covered cell looks like a free one";
    const Color4B dot = pic.at(0, 2, Centre);
    EXPECT_NE(str(dot), str(pic.at(0, 2, Corner))) << "the endpoint shows no dot";
}
