// The package's screens built by the real element builders from the real config.xml, drawn
// offscreen, at the design size and at a narrow and a square frame: every control lies on the
// screen, no two controls of a screen overlap, the game's controls stay off the board's area, and
// every dialog element lies on its panel. The frames are written as PNG files for looking at
// (<build>/package-screens/).
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Linker.h"
#include "board/Grid.h"
#include "board/Square.h"
#include "config/XmlNode.h"
#include "config/XmlSetting.h"
#include "engine/Engine.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "tests/support/TestEnv.h"
#include "uikit/NDialog.h"
#include "uikit/NLayer.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

/// The colour of rope c, read from the middle of its segment picture.
engine::Color4B lineColour(int c) {
    // Returns a default colour when the picture can't be loaded. Numbering starts at 0, so the
    // rope in row r of a level has colour r - 1.
    engine::Texture2D* t = engine::Runtime::getInstance()->getTextureCache()->addImage("flow/line_" + std::to_string(c) + ".png");
    return t ? t->getPixel(140, 70) : engine::Color4B();
}

// One frame size for the screen tests. The name becomes part of both the test name and the PNG
// file name, so it must be unique and hold only letters, digits and underscores.
struct Frame {
    const char* name;
    float w, h;
};
// GoogleTest finds this by argument type and uses it to print the parameter, which gives "narrow
// 639x1136" rather than raw bytes.
void PrintTo(const Frame& f, std::ostream* os) { *os << f.name << " " << f.w << "x" << f.h; }
// The design frame has to stay first, because BoardPictureTest takes kFrames[0].
const Frame kFrames[] = {{"design", 768, 1136}, {"narrow", 639, 1136}, {"square", 768, 768}};

/// The rectangle a node covers on screen, in world points.
Rect worldRect(const Node* n) {
    // Two opposite corners are converted, so scaling and placement by every ancestor count. The
    // minimum and the absolute difference keep the size positive even if a negative scale swaps
    // the corners. For a node at a slant this is not the full bounding box.
    const Size s = n->getContentSize();
    const Vec2 a = n->convertToWorldSpace(Vec2(0, 0)), b = n->convertToWorldSpace(Vec2(s.width, s.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Coordinates are cut to whole numbers for messages, so an edge at -1.5 prints as -1.
std::string describe(const Rect& r) {
    return "(" + std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) + " " +
           std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height)) + ")";
}

bool overlaps(const Rect& a, const Rect& b) {
    // Both axes must share more than one point. If a spans 0 to 100 and b starts at 99, then 99 <
    // 100 - 1 is false and they count as apart; with b at 98 they overlap on that axis.
    const float e = 1.f;  // touching edges are fine
    return a.origin.x < b.origin.x + b.size.width - e && b.origin.x < a.origin.x + a.size.width - e &&
           a.origin.y < b.origin.y + b.size.height - e && b.origin.y < a.origin.y + a.size.height - e;
}

bool inside(const Rect& inner, const Rect& outer) {
    // Here the slack favours the inner rectangle: it may stick out by up to one point on each
    // side, so a left edge at -0.8 passes against 0 and one at -1.5 fails.
    const float e = 1.f;
    return inner.origin.x >= outer.origin.x - e && inner.origin.y >= outer.origin.y - e &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + e &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + e;
}

/// A screen layer over the package, drawn offscreen at the fixture's frame size.
class ScreenFixture : public ::testing::Test {
protected:
    // Called from SetUp() and later, never from a constructor, so the derived class's override is
    // the one that answers.
    virtual Frame frame() const = 0;
    void SetUp() override {
        testenv::TestEnv::Options options;
        options.frameSize = Size(frame().w, frame().h);
        // Frame and design size are equal, so layout happens in the frame's own coordinates and
        // world rectangles can be compared directly with frame().w and frame().h.
        options.designSize = Size(frame().w, frame().h);
        env = std::make_unique<testenv::TestEnv>(options);
        renderer = engine::sdl::OffscreenRenderer::create(int(frame().w), int(frame().h));
        // A fatal failure in SetUp() skips the test body, but TearDown() still runs.
        ASSERT_TRUE(renderer);
        env->runtime().setRenderer(renderer.get());
        XmlSetting::getInstance()->loadXml("config.xml", "config");
        ASSERT_NE(XmlSetting::getInstance()->getXEDoc("config"), nullptr);
        // The scale sits on a singleton, so it is set for each test rather than carried over from
        // whatever ran before.
        Linker::getInstance()->uiScale = 1.f;
        scene = engine::Scene::create();
        env->run(scene);
        env->step(1);
    }
    void TearDown() override {
        // The runtime holds only a raw pointer to the renderer, and members are destroyed in
        // reverse order, renderer before env. Clearing the pointer here keeps the runtime from
        // holding a dead renderer while env shuts down.
        if (env) env->runtime().setRenderer(nullptr);
    }

    // Adds an empty screen to the scene. The name and uiName are set before setup() runs; the
    // caller then builds the controls with buildHome(), buildPlay() or the UI functions.
    NLayer* screen(const std::string& uiName) {
        NLayer* layer = NLayer::create();
        layer->setName("current_layer");
        layer->uiName = uiName;
        layer->setup();
        scene->addChild(layer);
        return layer;
    }

    /// Draws a frame and writes it as <build>/package-screens/<screen>-<frame>.png.
    void snapshot(const std::string& screenName) {
        // This step draws whatever was added since the last one. Tests that read pixels call
        // snapshot() first, since getPixelAtWorld() reads the drawn frame.
        env->step(1);
        const std::string dir = std::string(STRANDIX_BINARY_DIR) + "/package-screens";
        // Does nothing if the directory exists already, and throws if it can't be made.
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->savePNG(dir + "/" + screenName + "-" + frame().name + ".png"));
    }

    /// The layer's controls: every visible child except the pictures meant to fill the screen.
    static std::vector<Node*> controls(Node* layer) {
        // Only direct children are gathered, so a picture or label inside a button is not counted
        // as a control of its own.
        std::vector<Node*> out;
        for (Node* c : layer->getChildren())
            if (c->isVisible() && c->getName() != "background" && c->getName() != "overlay") out.push_back(c);
        return out;
    }

    /// Every control on the screen and none over another.
    void expectTidy(Node* layer, size_t expectedControls) {
        // Compares in world points with the window's corner at (0, 0).
        const Rect window(0, 0, frame().w, frame().h);
        const std::vector<Node*> nodes = controls(layer);
        // Without the count, a control that was not built or is hidden would simply be absent from
        // the checks below and the test would still pass.
        EXPECT_EQ(nodes.size(), expectedControls);
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Rect a = worldRect(nodes[i]);
            EXPECT_TRUE(inside(a, window)) << nodes[i]->getName() << " " << describe(a) << " leaves the screen";
            // Starting at i + 1 tests each pair once and never a node against itself; eleven
            // controls make 55 pairs.
            for (size_t j = i + 1; j < nodes.size(); ++j)
                EXPECT_FALSE(overlaps(a, worldRect(nodes[j])))
                    << nodes[i]->getName() << " " << describe(a) << " overlaps " << nodes[j]->getName() << " "
                    << describe(worldRect(nodes[j]));
        }
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // controls built so far.
    void buildHome(NLayer* home) {
        UI::parseSpt("background", home);
        UI::parseSpt("name", home);
        for (const char* b : {"btn_play", "btn_music", "btn_more", "btn_setting"}) ASSERT_TRUE(UI::parseBtn(b, home)) << b;
    }

    void buildPlay(NLayer* play) {
        for (const char* b : {"btn_back", "btn_undo", "btn_prev", "btn_reset", "btn_next", "btn_video", "btn_help"})
            ASSERT_TRUE(UI::parseBtn(b, play)) << b;
        EXPECT_EQ(UI::parseBtn("btn_more", play), nullptr) << "hidden on the game screen";
        UI::parseSpt("background", play);
        UI::processLbls(XmlSetting::getInstance()->getNode(nullptr, "config.ui.play", ""), play, play);
        // As on the game screen: the reward note shows only for a moment after a video, and the
        // prompt (laid out with its longest text) is empty until there is something to say.
        if (Node* note = play->getChildByName("lbl_reward")) note->setVisible(false);
        if (auto* prompt = dynamic_cast<engine::Label*>(play->getChildByName("lbl_prompt"))) prompt->setString("");
    }

    // Declared before the renderer so that it is destroyed after it; TearDown() relies on this
    // order.
    std::unique_ptr<testenv::TestEnv> env;
    std::unique_ptr<engine::sdl::OffscreenRenderer> renderer;
    engine::Scene* scene = nullptr;
};

// Runs each of its tests once per entry of kFrames.
class ScreenLayoutTest : public ScreenFixture, public ::testing::WithParamInterface<Frame> {
protected:
    Frame frame() const override { return GetParam(); }
};

// Uses the design frame only: these tests look at pixels and cell contents rather than at how the
// layout adapts.
class BoardPictureTest : public ScreenFixture {
protected:
    Frame frame() const override { return kFrames[0]; }
};

TEST_P(ScreenLayoutTest, HomeScreenIsTidy) {
    NLayer* home = screen("home");
    buildHome(home);
    snapshot("home");
    expectTidy(home, 5);  // title, play, sound, settings, more apps
    // the play button shows its amber face at its centre
    const Rect play = worldRect(home->getChildByName("btn_play"));
    // Samples at half the width and three tenths of the height up from origin.y: a button 200 high
    // at y 400 is read at y 460.
    const engine::Color4B c = renderer->getPixelAtWorld(Vec2(play.origin.x + play.size.width / 2,
                                                              play.origin.y + play.size.height * 0.3f));
    // High red with low blue tells amber from white, which would pass the red check but fail the
    // blue one.
    EXPECT_GT(c.r, 180);
    EXPECT_LT(c.b, 120);
}

TEST_P(ScreenLayoutTest, GameScreenControlsStayOffTheBoard) {
    NLayer* play = screen("play");
    buildPlay(play);
    snapshot("play");
    expectTidy(play, 14);  // seven buttons and seven labels
    // The board takes at most the band from 120 above the bottom padding to 140 below the top.
    const float bottom = static_cast<float>(play->paddingBottom) + 120.f, top = GetParam().h - 140.f;
    for (Node* n : controls(play)) {
        const Rect r = worldRect(n);
        const bool below = r.origin.y + r.size.height <= bottom + 1, above = r.origin.y >= top - 1;
        EXPECT_TRUE(below || above) << n->getName() << " " << describe(r) << " reaches into the board's band";
    }
}

TEST_P(ScreenLayoutTest, ListHeadersAreTidy) {
    for (const char* name : {"menu_world", "menu_level"}) {
        SCOPED_TRACE(name);
        NLayer* layer = screen(name);
        ASSERT_TRUE(UI::parseBtn("btn_back", layer));
        UI::parseSpt("background", layer);
        UI::processLbls(XmlSetting::getInstance()->getNode(nullptr, std::string("config.ui.") + name, ""), layer,
                        layer);
        if (auto* header = dynamic_cast<engine::Label*>(layer->getChildByName("lbl_header")))
            if (header->getString().empty()) header->setString("Classic");
        XmlSetting* xml = XmlSetting::getInstance();
        if (std::string(name) == "menu_world") {
            // the list's visible area, placed by the layout rules as the list is
            XmlNode* area = xml->getNode(nullptr, "config.ui.menu_world.table_world.area", "");
            ASSERT_NE(area, nullptr);
            Node* table = Node::create();
            table->setName("table_area");
            table->setAnchorPoint(Vec2(0, 0));
            // a list that fills the window keeps "leave" units of it for the rest of the screen
            const std::string height = xml->getVal(area, "height", "");
            const float h = height == "fill_window" ? GetParam().h - std::stof(xml->getVal(area, "leave", ""))
                                                    : std::stof(height);
            table->setContentSize(Size(std::stof(xml->getVal(area, "width", "")), h));
            layer->addChild(table);
            UI::parsePosition(table, xml->getNode(area, "position", ""), float(layer->paddingTop), float(layer->paddingRight),
                              float(layer->paddingBottom), float(layer->paddingLeft));
        } else {
            // one page of the level grid (4 columns by 5 rows, centred on the window) and its title
            XmlNode* cell = xml->getNode(nullptr, "config.ui.menu_level.cell", "");
            ASSERT_NE(cell, nullptr);
            const std::string padd = xml->getVal(cell, "padd", "");
            const float px = std::stof(padd), py = std::stof(padd.substr(padd.find(',') + 1));
            NSprite* sample = NSprite::create(xml->getVal(cell, "src_done", ""));
            ASSERT_NE(sample, nullptr);
            const Size c = sample->getContentSize();
            const int cols = 4, rows = 5;
            Node* page = Node::create();
            page->setName("grid_page");
            page->setAnchorPoint(Vec2(0.5f, 0.5f));
            page->setContentSize(Size(px * (cols - 1) + c.width, py * (rows - 1) + c.height));
            page->setPosition(Vec2(frame().w / 2, frame().h / 2));
            layer->addChild(page);
            engine::Label* title = UI::parseLbl(xml->getNode(nullptr, "config.ui.menu_level.sld_lbl_title", ""), layer, nullptr);
            ASSERT_NE(title, nullptr);
            title->setName("page_title");
            title->setScale(1.f);
            title->setPosition(Vec2(frame().w / 2, frame().h / 2 + py * rows * 0.5f + title->getContentSize().height * 0.5f));
        }
        // As on the screen: the locked level's note shows only in the hint's place, for a moment.
        if (Node* note = layer->getChildByName("lbl_locked")) note->setVisible(false);
        snapshot(name);
        expectTidy(layer, std::string(name) == "menu_world" ? 3 : 5);
        layer->removeFromParent();
    }
}

TEST_P(ScreenLayoutTest, DialogsLieOnTheirPanels) {
    // One dialog, the screen it opens over, and the elements that must exist and keep clear of
    // each other.
    struct Case {
        const char* dialog;
        const char* over;
        std::vector<const char*> elements;
    };
    const std::vector<Case> cases = {
        {"settings", "home", {"btn_close", "spt_spn_vol", "btn_reset", "btn_policy", "lbl_volume"}},
        {"level_completed", "play",
         {"btn_close", "spt_stars_base", "lbl_desc", "btn_next", "btn_reset", "btn_menu", "btn_share"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        NLayer* layer = screen(c.over);
        if (std::string(c.over) == "home") buildHome(layer);
        else buildPlay(layer);
        NDialog* dialog = NDialog::parse(c.dialog, layer);
        ASSERT_NE(dialog, nullptr);
        // Only some dialogs have this label. It gets a full sentence because the check depends on
        // the size of the text.
        if (auto* desc = dialog->getLbl("lbl_desc")) desc->setString("You have completed the level in 14 steps.");
        env->step(60);  // the dialog's entrance, if it has one, is over
        snapshot(c.dialog);
        Node* panel = dialog->getChildByName("container");
        ASSERT_NE(panel, nullptr);
        const Rect panelRect = worldRect(panel);
        EXPECT_TRUE(inside(panelRect, Rect(0, 0, GetParam().w, GetParam().h))) << describe(panelRect);
        std::vector<Node*> parts;
        for (const char* e : c.elements) {
            Node* n = dialog->getNode(e);
            // Stops here on a missing element, so that the pair check below never meets a null.
            ASSERT_NE(n, nullptr) << e;
            parts.push_back(n);
        }
        // Goes through the panel's own children, listed in the case or not, and one level further
        // down, where each grandchild must stay within its parent.
        for (Node* child : panel->getChildren()) {  // the panel's labels too
            const Rect r = worldRect(child);
            EXPECT_TRUE(inside(r, panelRect)) << child->getName() << " " << describe(r) << " leaves the panel";
            for (Node* grand : child->getChildren())
                EXPECT_TRUE(inside(worldRect(grand), r)) << child->getName() << "." << grand->getName();
        }
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlaps(worldRect(parts[i]), worldRect(parts[j])))
                    << parts[i]->getName() << " overlaps " << parts[j]->getName();
        // The dialog is hidden while its layer is still in the scene, and one more step runs
        // before the next case builds its screen.
        dialog->hide();
        layer->removeFromParent();
        env->step(1);
    }
}

/// The first level of a shipped pack that `accept`s, as rows of integers (empty when none does).
Grid::Rows firstLevel(const std::string& slug, const std::function<bool(const Grid::Rows&)>& accept) {
    // If the file can't be opened, the loop never runs and the result is empty, which the callers
    // turn into a skipped test.
    std::ifstream in(std::string(STRANDIX_PACKAGE_DIR) + "/worlds/" + slug + ".wld");
    std::string line;
    while (std::getline(in, line)) {
        Grid::Rows rows;
        std::stringstream segments(line);
        std::string segment;
        // Each line is one level, with rows split by semicolons and numbers by commas:
        // "5,5;0,1,2;7,8" becomes {5,5}, {0,1,2}, {7,8}. Empty segments and empty pieces are
        // dropped; a piece that is not a number makes stoi() throw.
        while (std::getline(segments, segment, ';')) {
            std::vector<int> row;
            std::stringstream pieces(segment);
            std::string piece;
            while (std::getline(pieces, piece, ','))
                if (!piece.empty()) row.push_back(std::stoi(piece));
            if (!segment.empty()) rows.push_back(row);
        }
        // Blank lines never reach accept, so it may read rows[0] without checking.
        if (!rows.empty() && accept(rows)) return rows;
    }
    return {};
}

/// Lays every rope of `rows` on a new board on `layer` as a finished drag would leave it: the
/// cells entered from the first endpoint to the last, then the cells between them committed.
std::unique_ptr<Grid> solvedBoard(const Grid::Rows& rows, Node* layer, float W, float H) {
    std::unique_ptr<Grid> grid = Grid::create();
    // Leaves 20 free on each side, and 120 below plus 140 above.
    grid->setup(rows, W - 40, H - 260);
    engine::DrawNode* root = grid->getRoot();
    // Centres the board in that space. In a 768x1136 frame a 728x728 board goes to x 20 and y
    // (1136 - 988) / 2 + 120 = 194; one of the full height 876 starts at exactly 120 and ends at
    // 996.
    root->setPosition(Vec2((W - root->getContentSize().width) / 2,
                           (H - (root->getContentSize().height + 260)) / 2 + 120));
    layer->addChild(root, 0);
    // Starts at 1 because row 0 is the level's header; each later row lists one rope's cells in
    // order.
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<int>& keys = rows[r];
        // Each cell is entered from the one before it, so the order of the keys matters. The whole
        // rope is entered before any cell is committed.
        for (size_t i = 1; i < keys.size(); ++i) grid->getSquare(keys[i])->go(grid->getSquare(keys[i - 1]));
        // Leaves out both endpoints. A rope of two cells therefore has nothing to commit, and
        // writing i + 1 < size avoids the unsigned wrap that size - 1 would give on an empty row.
        for (size_t i = 1; i + 1 < keys.size(); ++i) grid->getSquare(keys[i])->apply();
    }
    return grid;
}

/// The centre of the cell `key` in world points.
Vec2 cellCentre(const Grid& grid, int key) {
    // Cells are 140 apart before the grid's scale. In a grid of 5 columns, key 7 is column 2, row
    // 1; at scale 0.5 the step is 70 and the centre lies (175, 105) from the board's origin.
    const float step = 140 * grid.getScale();
    const Vec2 origin = grid.getRoot()->convertToWorldSpace(Vec2(0, 0));
    return Vec2(origin.x + (key % grid.getColumns() + 0.5f) * step, origin.y + (key / grid.getColumns() + 0.5f) * step);
}

TEST_F(BoardPictureTest, SolvedBoardJoinsEveryLinkInItsColour) {
    // Seventeen rows are the header and sixteen ropes.
    const Grid::Rows rows = firstLevel("grand", [](const Grid::Rows& r) { return r.size() == 17; });
    if (rows.empty()) GTEST_SKIP() << "no sixteen-colour level in the package";
    NLayer* play = screen("play");
    buildPlay(play);
    std::unique_ptr<Grid> grid = solvedBoard(rows, play, frame().w, frame().h);
    // Marks the two endpoints of the first rope only. Its links are still held to the same colour
    // check as the others.
    grid->getSquare(rows[1].front())->setOk();
    grid->getSquare(rows[1].back())->setOk();
    snapshot("board16");

    // Allows a difference of 6 in each of red, green and blue; alpha is not compared.
    auto near = [](engine::Color4B a, engine::Color4B b) {
        return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
    };
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<int>& keys = rows[r];
        const engine::Color4B want = lineColour(static_cast<int>(r) - 1);
        for (size_t i = 1; i < keys.size(); ++i) {
            const Vec2 a = cellCentre(*grid, keys[i - 1]), b = cellCentre(*grid, keys[i]);
            // For centres at x 100 and 170 the samples fall at 117.5, 135 and 152.5. The middle
            // one is on the shared edge, where a gap between two segments would show, and none is
            // on a cell's centre.
            for (float t : {0.25f, 0.5f, 0.75f}) {  // across the shared edge and into both cells
                const Vec2 p(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
                const engine::Color4B got = renderer->getPixelAtWorld(p);
                EXPECT_TRUE(near(got, want)) << "rope " << r - 1 << " between keys " << keys[i - 1] << " and "
                                             << keys[i] << " at " << t << ": " << int(got.r) << "," << int(got.g)
                                             << "," << int(got.b);
            }
        }
    }
    // Takes the board off the layer while the grid that made it still exists.
    grid->getRoot()->removeFromParent();
}

// A tunnel covers the rope that runs beneath it and lights up while one does.
TEST_F(BoardPictureTest, TunnelsLightUpWhileARopeRunsBeneath) {
    // header[4] holds the number of tunnels and their keys follow from header[5]. The size is
    // tested first, so a short header is rejected before header[4] is read.
    const Grid::Rows rows = firstLevel("tunnels", [](const Grid::Rows& r) { return r[0].size() >= 6 && r[0][4] >= 2; });
    if (rows.empty()) GTEST_SKIP() << "no level with two tunnels in the package";
    NLayer* play = screen("play");
    buildPlay(play);
    std::unique_ptr<Grid> grid = solvedBoard(rows, play, frame().w, frame().h);
    snapshot("tunnels");
    const std::vector<int>& header = rows[0];
    for (int t = 0; t < header[4]; ++t) {
        const engine::Color4B c = renderer->getPixelAtWorld(cellCentre(*grid, header[5 + t]));
        // The three channels must average more than 200, so a tunnel that stays dark fails.
        EXPECT_GT(c.r + c.g + c.b, 3 * 200) << "tunnel at key " << header[5 + t];
    }
    grid->getRoot()->removeFromParent();
}

// The list and grid cells with the longest texts the package gives them: every world's name,
// description and a full progress count stay on the world's cell and apart, and a three-digit
// level number stays on a level cell above its stars.
TEST_F(BoardPictureTest, CellTextsFitTheirCells) {
    tinyxml2::XMLDocument worlds;
    ASSERT_EQ(worlds.LoadFile((std::string(STRANDIX_PACKAGE_DIR) + "/worlds.xml").c_str()), tinyxml2::XML_SUCCESS);
    XmlSetting* xml = XmlSetting::getInstance();
    XmlNode* cell = xml->getNode(nullptr, "config.ui.menu_world.table_world.cell", "");
    ASSERT_NE(cell, nullptr);
    NLayer* layer = screen("menu_world");
    for (const tinyxml2::XMLElement* w = worlds.RootElement()->FirstChildElement(); w; w = w->NextSiblingElement()) {
        // Follows a dotted path down from the world's element: "levels.total" goes to levels, then
        // to total. A missing element, or one without text, gives an empty string.
        auto text = [w](const char* path) {
            const tinyxml2::XMLElement* e = w;
            std::stringstream parts(path);
            std::string part;
            while (e && std::getline(parts, part, '.')) e = e->FirstChildElement(part.c_str());
            return std::string(e && e->GetText() ? e->GetText() : "");
        };
        SCOPED_TRACE(text("name"));
        const std::string total = text("levels.total");
        // The texts are written into the loaded config itself, because processLbls() below builds
        // the labels from those nodes. Each world overwrites the values of the one before.
        xml->getNode(cell, "item.labels.lbl_title.text", "")->value = text("name");
        xml->getNode(cell, "item.labels.lbl_desc.text", "")->value = text("desc");
        // A finished world has the longest count: a total of 120 gives "120/120".
        xml->getNode(cell, "item.labels.lbl_progress.text", "")->value = total + "/" + total;
        NSprite* body = NSprite::create(xml->getVal(cell, "src", ""));
        ASSERT_NE(body, nullptr);
        body->setPosition(Vec2(frame().w / 2, frame().h / 2));
        layer->addChild(body);
        UI::processLbls(xml->getNode(cell, "item", ""), body, nullptr);
        const Rect bodyRect = worldRect(body);
        std::vector<Node*> labels(body->getChildren().begin(), body->getChildren().end());
        // The labels are the only children expected on the cell, so a missing or extra one stops
        // the test before the pairs are compared.
        ASSERT_EQ(labels.size(), 3u);
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_TRUE(inside(worldRect(labels[i]), bodyRect)) << labels[i]->getName() << " " << describe(worldRect(labels[i]));
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(overlaps(worldRect(labels[i]), worldRect(labels[j])))
                    << labels[i]->getName() << " overlaps " << labels[j]->getName();
        }
        snapshot("world-" + text("slug"));
        // Every world's cell goes to the same spot, so the old one has to leave before the next is
        // drawn.
        body->removeFromParent();
    }

    XmlNode* levelCell = xml->getNode(nullptr, "config.ui.menu_level.cell", "");
    ASSERT_NE(levelCell, nullptr);
    NSprite* done = NSprite::create(xml->getVal(levelCell, "src_done", ""));
    ASSERT_NE(done, nullptr);
    // Left where it is created: the checks below compare stars and number with the cell's own
    // rectangle, so its place on the layer does not matter.
    layer->addChild(done);
    std::vector<Node*> stars;
    for (const char* star : {"item.star_1", "item.star_2", "item.star_3"}) {
        Node* n = UI::parseSpt(xml->getNode(levelCell, star, ""), done, nullptr);
        ASSERT_NE(n, nullptr) << star;
        stars.push_back(n);
    }
    engine::Label* number = UI::parseLbl(xml->getNode(levelCell, "item.labels.lbl_title", ""), done, nullptr);
    ASSERT_NE(number, nullptr);
    // Set before the rectangles are taken, since the label's size follows its text.
    number->setString("188");
    const Rect cellRect = worldRect(done);
    EXPECT_TRUE(inside(worldRect(number), cellRect)) << describe(worldRect(number));
    // Each star is checked against the cell and the number, but not against the other stars.
    for (Node* star : stars) {
        EXPECT_TRUE(inside(worldRect(star), cellRect)) << star->getName();
        EXPECT_FALSE(overlaps(worldRect(star), worldRect(number))) << star->getName();
    }
    snapshot("cells");
}

// Names each run after its frame, as in Frames/ScreenLayoutTest.HomeScreenIsTidy/narrow, instead
// of by index.
INSTANTIATE_TEST_SUITE_P(Frames, ScreenLayoutTest, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<Frame>& info) { return std::string(info.param.name); });

}  // namespace
