// Every screen and dialog on the frames of the phones and tablets people have: the real start-up
// (resolution adaptation and content scale factor), the real screens built from the shipped
// configuration, catalogue and levels, drawn by the real renderer, with the longest texts the
// game can give them. On every frame:
//   - nothing leaves the frame;
//   - no two controls or texts overlap (pictures may lie under each other: a star on its base);
//   - every text fits the element it is laid out in, and a fixed text box holds all its lines as
//     they are drawn at the frame's size (fonts do not scale exactly: a text measured to fit may
//     draw wider and be cut at its box's edge); no text is cut by the edge of the list it scrolls
//     in while the element it lies on is whole in the list;
//   - every text is drawn with its font at least 8 pixels high on frames 320 pixels wide or more
//     (at 240 x 320 the whole layout is drawn at 0.31 pixels a design unit, and the smallest
//     texts come to 6 pixels: that frame would need larger type throughout);
//   - every button, and every cell that opens a level or a pack, is at least 11 % of the frame's
//     width in both directions on phones (the 44-point minimum of a 375-point-wide phone), 6 % on
//     tablets (frames of 3:4 and squarer);
//   - only the page of levels on show is in the window, and a list's title is level with its
//     back button;
//   - the board is whole, centred in its band and as large as the band allows;
//   - where the board offers zoom, zoomed as far as two fingers take it, it is clipped to its
//     band and spans it, and no control or text has moved; a two-finger double tap fits it again.
// A failure names the frame, the screen and the elements. The frames are written as PNG files
// for looking at: <build>/package-screens/frames/<screen>-<W>x<H>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Linker.h"
#include "board/Grid.h"
#include "board/World.h"
#include "config/Cache.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Engine.h"
#include "engine/Store.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "progress/BDiamonds.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "screens/Dialogs.h"
#include "screens/GameLayer.h"
#include "screens/HomeLayer.h"
#include "screens/MenuLevelLayer.h"
#include "screens/MenuWorldLayer.h"
#include "tests/support/TestEnv.h"
#include "uikit/NButton.h"
#include "uikit/NDialog.h"
#include "uikit/NLayer.h"
#include "uikit/ZoomView.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

struct DeviceFrame {
    int w, h;
    const char* what;
};
void PrintTo(const DeviceFrame& f, std::ostream* os) { *os << f.w << "x" << f.h << " (" << f.what << ")"; }

const DeviceFrame kFrames[] = {
    {240, 320, "small phone, 4:3"},   {320, 480, "small phone, 3:2"},     {480, 710, "the runner's window"},
    {480, 800, "phone, 5:3"},         {800, 1280, "tablet, 16:10"},
    {540, 960, "phone, 16:9"},        {720, 1280, "phone, 16:9"},         {1080, 1920, "phone, 16:9"},
    {1080, 2160, "phone, 18:9"},      {1080, 2340, "phone, 19.5:9"},      {1080, 2400, "phone, 20:9"},
    {1170, 2532, "phone, 19.5:9"},    {1440, 3200, "phone, 20:9"},        {1200, 1920, "tablet, 16:10"},
    {1536, 2048, "tablet, 4:3"},      {2048, 2732, "tablet, 4:3"},        {1812, 2176, "foldable, inner screen"},
};

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "(" << std::lround(r.origin.x) << "," << std::lround(r.origin.y) << " " << std::lround(r.size.width) << "x"
      << std::lround(r.size.height) << ")";
    return s.str();
}

/// The rectangle a node's content covers, in world units.
Rect drawnRect(const Node* n) {
    return n->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, n->getContentSize()));
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

// One unit of slack: edges that touch are fine, and layout works in floats.
constexpr float kSlack = 1.f;

bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() - kSlack && b.getMinX() < a.getMaxX() - kSlack &&
           a.getMinY() < b.getMaxY() - kSlack && b.getMinY() < a.getMaxY() - kSlack;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMinY() >= outer.getMinY() - kSlack &&
           inner.getMaxX() <= outer.getMaxX() + kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

bool isAncestor(const Node* a, const Node* b) {
    for (const Node* p = b ? b->getParent() : nullptr; p; p = p->getParent())
        if (p == a) return true;
    return false;
}

/// What a screen shows, as the checks see it.
struct Element {
    enum class Kind { Control, Text, Picture } kind;
    Node* node;
    std::string name;  // its path below the screen, with a label's text
    Rect rect;         // drawn, in world units, cut to the table it scrolls in
    bool target;       // something a finger presses: a button, a level or pack cell
    bool onShow;       // inside the window's part of the world (pages of levels off screen are not)
    Rect whole;        // drawn, in world units, not cut
    std::shared_ptr<Rect> clip;  // the table it scrolls in, or null
};

class DeviceFrameTest : public ::testing::TestWithParam<DeviceFrame> {
protected:
    void SetUp() override {
        const DeviceFrame f = GetParam();
        frameName = std::to_string(f.w) + "x" + std::to_string(f.h);
        testenv::TestEnv::Options options;
        options.frameSize = Size(float(f.w), float(f.h));
        env = std::make_unique<testenv::TestEnv>(options);
        renderer = engine::sdl::OffscreenRenderer::create(f.w, f.h);
        ASSERT_TRUE(renderer);

        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        Linker* linker = Linker::getInstance();
        linker->soundOn = true;
        linker->solvedCount = 0;
        linker->pendingScene = nullptr;
        // Every level of every pack solved with three stars: full progress counts in the pack
        // list and stars on every level cell.
        Level::getInstance()->setup();
        for (const std::string& slug : Level::getInstance()->getSlugs()) {
            const int total = Level::getInstance()->getWL(slug)->getTotal();
            std::string records;
            for (int i = 0; i < total; ++i) records += (i ? ";" : "") + std::to_string(i) + ",99,3,0";
            engine::Store::getInstance()->setStringForKey("lvl_wld_" + slug,
                                                          std::to_string(total) + "," + std::to_string(total - 1));
            engine::Store::getInstance()->setStringForKey("lvl_wld_progress_" + slug, records);
        }
        Level::getInstance()->setup();  // again, to read that progress
        Level::getInstance()->setCurrentWorld("");
        Level::getInstance()->setCurrentLevel(-1);

        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        BDiamonds::getInstance()->load();
        env->step(30);  // the home screen builds its controls a moment after it shows

        const float ratio = float(f.w) / float(f.h);
        minTarget = (ratio >= 0.74f ? 0.06f : 0.11f) * Linker::getWinSize().width;
    }
    void TearDown() override {
        Level::getInstance()->setCurrentWorld("");
        Level::getInstance()->setCurrentLevel(-1);
        XmlSetting::getInstance()->clear();
        Level::getInstance()->setup();
        Cache::getInstance()->clear();
        AppDelegate::resetResolutionSizes();
    }

    void show(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        env->runtime().replaceScene(scene);
        env->step(60);
    }
    NLayer* screen() const { return Linker::getCurrentLayer(); }
    NDialog* dialog() const {
        engine::Scene* scene = env->runtime().getRunningScene();
        return scene ? dynamic_cast<NDialog*>(scene->getChildByName("dialog")) : nullptr;
    }
    engine::Label* label(Node* parent, const std::string& name) const {
        return parent ? dynamic_cast<engine::Label*>(parent->getChildByName(name)) : nullptr;
    }
    /// Draws one frame at the frame's size (only such frames are drawn: the software renderer is
    /// the slow part).
    void draw() {
        env->runtime().setRenderer(renderer.get());
        env->step(1);
        env->runtime().setRenderer(nullptr);
    }
    /// Draws a frame and writes it as <build>/package-screens/frames/<name>-<W>x<H>.png.
    void snapshot(const std::string& name) {
        draw();
        const std::string dir = std::string(STRANDIX_BINARY_DIR) + "/package-screens/frames";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->savePNG(dir + "/" + name + "-" + frameName + ".png"));
    }

    /// The elements under `root`, in drawing order of the tree.
    std::vector<Element> elements(Node* root) const {
        std::vector<Element> out;
        const Rect window(Vec2::ZERO, Linker::getWinSize());
        collect(root, "", nullptr, window, out);
        return out;
    }
    void collect(Node* node, const std::string& path, const Rect* clip, const Rect& window,
                 std::vector<Element>& out) const {
        for (Node* child : node->getChildren()) {
            if (!child->isVisible()) continue;
            const std::string& name = child->getName();
            if (name == "background" || name == "overlay") continue;  // meant to fill the screen
            std::string here = path.empty() ? name : path + "/" + name;
            Rect rect = drawnRect(child);
            if (clip) rect = intersection(rect, *clip);
            auto add = [&](Element::Kind kind, bool target) {
                if (clip && rect.size.width <= 0.f) return;  // scrolled out of its table
                out.push_back({kind, child, here, rect, target, intersection(rect, window).size.width > 0.f,
                               drawnRect(child), clip ? std::make_shared<Rect>(*clip) : nullptr});
            };
            if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child)) {
                here = path + "/cell " + std::to_string(item->getTag());
                add(Element::Kind::Control, true);
                // The cell's face is the cell; what lies on the face is checked on its own.
                if (Node* face = item->getNormalImage()) collect(face, here, clip, window, out);
                continue;
            }
            if (auto* text = dynamic_cast<engine::Label*>(child)) {
                if (!text->getString().empty()) {
                    here += " \"" + text->getString() + "\"";
                    add(Element::Kind::Text, false);
                }
                continue;
            }
            if (dynamic_cast<NButton*>(child)) {
                add(Element::Kind::Control, true);
            } else if (name == "grid") {
                add(Element::Kind::Control, false);  // the board: its squares are its own business
                continue;
            } else if (dynamic_cast<engine::TableViewCell*>(node) && dynamic_cast<engine::Sprite*>(child)) {
                add(Element::Kind::Control, true);  // a pack's cell in the list
            } else if (dynamic_cast<engine::Sprite*>(child)) {
                add(Element::Kind::Picture, false);
            }
            if (auto* table = dynamic_cast<engine::TableView*>(child)) {
                const Rect area = drawnRect(table);
                collect(child, here, &area, window, out);
            } else if (child->clipsChildren()) {
                const Rect area = clip ? intersection(drawnRect(child), *clip) : drawnRect(child);
                collect(child, here, &area, window, out);
            } else {
                collect(child, here, clip, window, out);
            }
        }
    }

    /// Every check of the header on the elements under `root`.
    void expectTidy(const std::string& screenName, Node* root) {
        ASSERT_NE(root, nullptr) << screenName;
        draw();  // the texts' pictures, at the frame's size
        const std::string where = frameName + " " + screenName + ": ";
        const Rect window(Vec2::ZERO, Linker::getWinSize());
        const std::vector<Element> all = elements(root);
        EXPECT_FALSE(all.empty()) << where << "nothing on screen";
        for (size_t i = 0; i < all.size(); ++i) {
            const Element& a = all[i];
            if (!a.onShow) {
                EXPECT_TRUE(a.node->getName().empty() || dynamic_cast<engine::MenuItem*>(a.node))
                    << where << a.name << " " << describe(a.rect) << " is off screen";
                continue;
            }
            EXPECT_TRUE(inside(a.rect, window)) << where << a.name << " " << describe(a.rect) << " leaves the frame";
            if (a.target) {
                EXPECT_TRUE(a.rect.size.width >= minTarget - 0.5f && a.rect.size.height >= minTarget - 0.5f)
                    << where << a.name << " " << describe(a.rect) << " is smaller than " << std::lround(minTarget)
                    << " units, the least a finger can be sure to press here";
            }
            if (a.kind == Element::Kind::Text) expectTextFits(where, a);
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Element& b = all[j];
                if (!b.onShow || isAncestor(a.node, b.node) || isAncestor(b.node, a.node)) continue;
                if (a.kind == Element::Kind::Picture && b.kind == Element::Kind::Picture) continue;
                EXPECT_FALSE(overlaps(a.rect, b.rect))
                    << where << a.name << " " << describe(a.rect) << " overlaps " << b.name << " " << describe(b.rect);
            }
        }
    }

    /// A text lies on the element it is laid out in, a fixed box holds all its lines, and a text
    /// broken into lines leaves no word alone on its last line.
    void expectTextFits(const std::string& where, const Element& e) {
        auto* text = static_cast<engine::Label*>(e.node);
        const Size box = text->getContentSize(), used = text->getTextSize();
        EXPECT_TRUE(used.width <= box.width + kSlack && used.height <= box.height + kSlack)
            << where << e.name << " needs " << used.width << "x" << used.height << " but its box is " << box.width
            << "x" << box.height;
        if (GetParam().w >= 320) {
            const engine::AffineTransform t = text->getNodeToWorldTransform();
            const float pixels = text->getTTFConfig().fontSize * std::sqrt(std::fabs(t.a * t.d - t.b * t.c)) *
                                 float(GetParam().w) / Linker::getWinSize().width;
            EXPECT_GE(pixels, 8.f) << where << e.name << " is drawn " << pixels << " pixels high";
        }
        const Size fixed = text->getDimensions(), drawn = text->getDrawnTextSize();
        EXPECT_FALSE((fixed.width > 0.f && drawn.width > box.width + kSlack) ||
                     (fixed.height > 0.f && drawn.height > box.height + kSlack))
            << where << e.name << " is cut: drawn at this frame's size it takes " << drawn.width << "x"
            << drawn.height << " of its box of " << box.width << "x" << box.height;
        Node* holder = text->getParent();
        if (e.clip && holder && inside(drawnRect(holder), *e.clip)) {
            EXPECT_TRUE(inside(e.whole, *e.clip)) << where << e.name << " " << describe(e.whole)
                                                  << " is cut by the edge of its list " << describe(*e.clip);
        }
        const std::vector<std::string> lines = text->getLines();
        if (lines.size() > 1 && text->getString().find('\n') == std::string::npos) {
            EXPECT_NE(lines.back().find(' '), std::string::npos)
                << where << e.name << " leaves \"" << lines.back() << "\" alone on its last line";
        }
        Node* parent = text->getParent();
        if (parent && !dynamic_cast<engine::Layer*>(parent) && !dynamic_cast<engine::Scene*>(parent)) {
            EXPECT_TRUE(inside(e.rect, drawnRect(parent)))
                << where << e.name << " " << describe(e.rect) << " leaves " << parent->getName() << " "
                << describe(drawnRect(parent));
        }
    }

    /// Every pack of the list is in view whole, or the list ends well inside a pack (a third to
    /// four fifths of it shows), which tells that the list goes on.
    void expectEveryPackInViewOrACue() {
        const size_t packs = Level::getInstance()->getSlugs().size();
        size_t whole = 0;
        float cut = 0.f;
        for (const Element& e : elements(screen())) {
            if (!e.clip || e.kind != Element::Kind::Control || !e.target) continue;
            const float shown = intersection(e.whole, *e.clip).size.height / e.whole.size.height;
            if (shown >= 0.999f)
                ++whole;
            else if (shown > 0.f && e.whole.getMidY() < e.clip->getMidY())
                cut = shown;  // the pack at the foot of the list
        }
        if (whole == packs) return;
        EXPECT_TRUE(cut >= 0.3f && cut <= 0.85f)
            << frameName << " worlds: " << whole << " of " << packs << " packs in view and "
            << (cut > 0.f ? std::to_string(int(cut * 100)) + " % of the next" : std::string("nothing of the next"))
            << ": nothing shows that the list goes on";
    }

    /// A list's title sits level with the back button beside it.
    void expectLevelWithBack(const std::string& screenName) {
        Node* title = screen()->getChildByName("lbl_header");
        Node* back = screen()->getChildByName("btn_back");
        ASSERT_TRUE(title && back) << frameName << " " << screenName;
        EXPECT_NEAR(drawnRect(title).getMidY(), drawnRect(back).getMidY(), 0.05f * drawnRect(back).size.height)
            << frameName << " " << screenName << ": the title " << describe(drawnRect(title))
            << " is not level with btn_back " << describe(drawnRect(back));
    }

    /// The cells of the level grid on screen: exactly those of the page on show are in the window.
    void expectOnePageOnShow(SMLevel* grid) {
        ASSERT_NE(grid, nullptr);
        const Rect window(Vec2::ZERO, Linker::getWinSize());
        const auto& cells = grid->getMenu()->getChildren();
        const int perPage = grid->getPageCount() > 0 ? int((cells.size() + grid->getPageCount() - 1) / grid->getPageCount()) : 1;
        for (size_t i = 0; i < cells.size(); ++i) {
            const Rect r = drawnRect(cells[i]);
            const bool onPage = int(i) / perPage == grid->getCurrentPage();
            if (onPage) {
                EXPECT_TRUE(inside(r, window)) << frameName << " levels: cell " << i << " " << describe(r);
            } else {
                EXPECT_EQ(intersection(r, window).size.width, 0.f)
                    << frameName << " levels: cell " << i << " of another page shows " << describe(r);
            }
        }
    }

    /// The board lies whole in the band between the game's top and bottom controls, is centred in
    /// it, and is as large as the band allows on one of its axes (to a pixel a cell: its cells lie
    /// a whole number of pixels apart, which keeps the grid lines even).
    void expectBoardFillsItsBand(const std::string& screenName) {
        const std::string where = frameName + " " + screenName + ": ";
        Grid* grid = Grid::current();
        ASSERT_TRUE(grid && grid->getRoot()) << where << "no board";
        const Rect board = drawnRect(grid->getRoot());
        const Size W = Linker::getWinSize();
        const float F = Linker::getInstance()->uiScale;
        const float pB = float(screen()->paddingBottom);
        const Rect band(20.f * F, (pB + 120.f) * F, W.width - 40.f * F, W.height - (pB + 260.f) * F);
        EXPECT_TRUE(inside(board, band)) << where << "the board " << describe(board) << " leaves its band "
                                         << describe(band);
        EXPECT_NEAR(board.getMidX(), band.getMidX(), kSlack) << where << "the board is off centre";
        EXPECT_NEAR(board.getMidY(), band.getMidY(), kSlack) << where << "the board is off centre";
        // Its cells lie a whole number of pixels apart, so it may fall short by a pixel a cell.
        const float pixel = float(GetParam().w) / W.width;
        const float shortW = float(grid->getColumns()) / pixel + kSlack, shortH = float(grid->getRows()) / pixel + kSlack;
        EXPECT_TRUE(board.size.width >= band.size.width - shortW || board.size.height >= band.size.height - shortH)
            << where << "the board " << describe(board) << " could be larger in " << describe(band);
        const float pitch = grid->cellRect(Vec2(1.f, 0.f)).origin.x * pixel;
        EXPECT_NEAR(pitch, std::round(pitch), 0.01f) << where << "cells lie " << pitch << " pixels apart";
    }

    /// Where the board offers zoom: two fingers spread over its band zoom it as far as it goes;
    /// the screen stays tidy with the board clipped to its band, which it fills, and every
    /// control and text where it was. A two-finger double tap brings the board back whole.
    /// False when the board offers no zoom.
    bool expectZoomedBoardStaysInItsBand(const std::string& screenName) {
        const std::string where = frameName + " " + screenName + " zoomed: ";
        auto* zoom = dynamic_cast<ZoomView*>(screen()->getChildByName("zoom"));
        EXPECT_NE(zoom, nullptr) << where << "no zoom view";
        if (!zoom || !zoom->offersZoom()) return false;
        // Where each control, text and picture is placed (the tick may change a counter's text,
        // and so its size, meanwhile; the coach's prompt comes and goes with the play).
        auto placed = [this] {
            std::vector<std::pair<const Node*, Vec2>> out;
            for (const Element& e : elements(screen()))
                if (e.node->getName() != "grid" && e.node->getName() != "lbl_prompt")
                    out.emplace_back(e.node, e.node->getParent()->convertToWorldSpace(e.node->getPosition()));
            return out;
        };
        const auto before = placed();
        const Rect band = drawnRect(zoom);
        const Vec2 mid(band.getMidX(), band.getMidY());
        const float gap = band.size.width * 0.1f;
        env->touchDown(mid - Vec2(gap, 0), 1);
        env->touchDown(mid + Vec2(gap, 0), 2);
        for (int i = 1; i <= 10; ++i) {
            const float d = gap * (1.f + (zoom->getMaxZoom() - 1.f) * float(i) / 10.f);
            env->touchMove(mid - Vec2(d, 0), 1);
            env->touchMove(mid + Vec2(d, 0), 2);
            env->step();
        }
        env->touchUp(mid - Vec2(gap, 0) * zoom->getMaxZoom(), 1);
        env->touchUp(mid + Vec2(gap, 0) * zoom->getMaxZoom(), 2);
        env->step();
        EXPECT_NEAR(zoom->getZoom(), zoom->getMaxZoom(), 0.01f) << where << "the pinch did not zoom";
        expectTidy(screenName + " zoomed", screen());
        const auto after = placed();
        EXPECT_EQ(after.size(), before.size()) << where << "the screen shows other things zoomed";
        for (size_t i = 0; i < std::min(after.size(), before.size()); ++i) {
            EXPECT_TRUE(after[i].first == before[i].first && (after[i].second - before[i].second).length() < 0.01f)
                << where << after[i].first->getName() << " moved from " << before[i].second.x << ","
                << before[i].second.y << " to " << after[i].second.x << "," << after[i].second.y;
        }
        // What shows of the board spans the band across at least one way (the other way a board
        // of a tall phone may stay narrower than its band).
        const Rect board = intersection(drawnRect(Grid::current()->getRoot()), band);
        EXPECT_TRUE(board.size.width >= band.size.width - kSlack || board.size.height >= band.size.height - kSlack)
            << where << "the board " << describe(board) << " does not fill its band " << describe(band);
        for (int tap = 0; tap < 2; ++tap) {
            env->touchDown(mid - Vec2(gap, 0), 1);
            env->touchDown(mid + Vec2(gap, 0), 2);
            env->step();
            env->touchUp(mid - Vec2(gap, 0), 1);
            env->touchUp(mid + Vec2(gap, 0), 2);
            env->step();
        }
        EXPECT_FLOAT_EQ(zoom->getZoom(), 1.f) << where << "a two-finger double tap did not fit the board";
        return true;
    }

    std::unique_ptr<testenv::TestEnv> env;
    std::unique_ptr<engine::sdl::OffscreenRenderer> renderer;
    AppDelegate app{&HomeLayer::createScene};
    std::string frameName;
    float minTarget = 0.f;
};

/// The longest number a level is shown with inside its group, over every pack.
int longestGroupRun() {
    int longest = 1;
    for (const std::string& slug : Level::getInstance()->getSlugs()) {
        LvlWorld* world = Level::getInstance()->getWL(slug);
        const std::vector<Vec3> groups = Util::parseVec3(
            XmlSetting::getInstance()->getVal(world->getNode(), "levels.meta", ""));
        for (size_t g = 0; g < groups.size(); ++g) {
            const int end = g + 1 < groups.size() ? int(groups[g + 1].x) : world->getTotal();
            longest = std::max(longest, end - int(groups[g].x));
        }
    }
    return longest;
}

TEST_P(DeviceFrameTest, EveryScreenAndDialogFitsTheFrame) {
    // Home, and the settings dialog over it, opened by its button.
    expectTidy("home", screen());
    snapshot("home");
    NButton* settings = screen() ? dynamic_cast<NButton*>(screen()->getChildByName("btn_setting")) : nullptr;
    ASSERT_NE(settings, nullptr) << frameName;
    env->tap(drawnRect(settings).origin + Vec2(drawnRect(settings).size.width / 2, drawnRect(settings).size.height / 2));
    env->step(60);
    ASSERT_NE(dialog(), nullptr) << frameName << ": the settings button opened nothing";
    if (engine::Label* value = label(dialog()->getSpt("spt_spn_vol"), "lbl_val")) value->setString("10");
    expectTidy("settings", dialog());
    snapshot("settings");

    // The daily calendar over home, opened by the Daily pill.
    show(HomeLayer::createScene());
    NButton* daily = screen() ? dynamic_cast<NButton*>(screen()->getChildByName("btn_daily")) : nullptr;
    ASSERT_NE(daily, nullptr) << frameName;
    env->tap(drawnRect(daily).origin + Vec2(drawnRect(daily).size.width / 2, drawnRect(daily).size.height / 2));
    env->step(60);
    ASSERT_NE(dialog(), nullptr) << frameName << ": the Daily pill opened nothing";
    expectTidy("daily calendar", dialog());
    snapshot("daily_calendar");

    // The pack list, every pack complete.
    show(MenuWorldLayer::createScene(""));
    expectTidy("worlds", screen());
    expectLevelWithBack("worlds");
    expectEveryPackInViewOrACue();
    snapshot("worlds");

    const int longest = longestGroupRun();
    int zoomed = 0;
    const std::vector<std::string> slugs = Level::getInstance()->getSlugs();
    for (const std::string& slug : slugs) {
        LvlWorld* world = Level::getInstance()->getWL(slug);
        // The pack's levels, opened on its first page.
        Level::getInstance()->setCurrentWorld(slug);
        Level::getInstance()->setCurrentLevel(-1);
        show(MenuLevelLayer::createScene(slug, -1));
        expectTidy("levels of " + slug, screen());
        expectLevelWithBack("levels of " + slug);
        auto* levels = dynamic_cast<MenuLevelLayer*>(screen());
        ASSERT_NE(levels, nullptr);
        expectOnePageOnShow(levels->grid);
        if (slug == slugs.front()) snapshot("levels");

        // The first level of every group (every board size of the pack), with the longest
        // counters and header a game can show.
        const std::vector<Vec3> groups =
            Util::parseVec3(XmlSetting::getInstance()->getVal(world->getNode(), "levels.meta", ""));
        for (size_t g = 0; g < groups.size(); ++g) {
            const int level = std::max(1, int(groups[g].x));  // not the pack's first: "previous" shows too
            Level::getInstance()->setCurrentLevel(level);
            show(GameLayer::createScene());
            const std::string name = "game " + slug + " level " + std::to_string(level + 1);
            NLayer* game = screen();
            ASSERT_NE(game, nullptr) << name;
            if (engine::Label* l = label(game, "lbl_header")) l->setString("Level " + std::to_string(longest));
            if (engine::Label* l = label(game, "lbl_header_sub")) l->setString("15x15");
            if (engine::Label* l = label(game, "lbl_flow")) l->setString("Flows: 16/16");
            if (engine::Label* l = label(game, "lbl_step")) l->setString("Steps: 999");
            if (engine::Label* l = label(game, "lbl_prog")) l->setString(" Record: 999");
            if (engine::Label* l = label(game, "lbl_fill")) l->setString("Fill: 100%");
            if (engine::Label* l = label(game, "lbl_prompt")) l->setString("Connect matching colours");
            if (engine::Label* l = label(game, "lbl_reward")) {
                l->setString("+3 diamonds");  // over the board's top for a moment: checked on its own
                l->setVisible(false);
            }
            if (engine::Label* l = label(game->getChildByName("btn_help"), "lbl_help")) l->setString("99");
            if (engine::Label* l = label(game->getChildByName("btn_video"), "lbl_video")) l->setString("x3");
            expectTidy(name, game);
            expectBoardFillsItsBand(name);
            if (slug == slugs.front() && g == 0) snapshot("game");
            if (expectZoomedBoardStaysInItsBand(name)) {
                expectBoardFillsItsBand(name + " fitted again");
                ++zoomed;
            }
        }
    }

    EXPECT_GT(zoomed, 0) << frameName << ": no board offered zoom (the packs' 15x15 boards have cells of 4 mm)";

    // The level-completed dialog: the last game's board solved by real touches along its solution.
    Grid* grid = Grid::current();
    ASSERT_NE(grid, nullptr);
    const auto& rows = Level::getInstance()->getWL("")->getLevelRows();
    auto at = [&](int key) {
        return grid->getRoot()->getParent()->convertToWorldSpace(
            grid->getAbsolutePosition(Vec2(float(key % grid->getColumns()), float(key / grid->getColumns()))));
    };
    for (size_t r = 1; r < rows.size(); ++r) {
        env->touchDown(at(rows[r].front()));
        for (size_t k = 1; k < rows[r].size(); ++k) env->touchMove(at(rows[r][k]));
        env->touchUp(at(rows[r].back()));
        env->step();
    }
    env->step(120);
    ASSERT_NE(dialog(), nullptr) << frameName << ": solving the board opened no dialog";
    if (engine::Label* desc = dialog()->getLbl("lbl_desc")) desc->setString(Dialogs::resultText(999));
    expectTidy("level completed", dialog());
    snapshot("completed");
}

INSTANTIATE_TEST_SUITE_P(Frames, DeviceFrameTest, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<DeviceFrame>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
