// Layout rules: every placement rule of a "position" node, the fitting of edge placements, the
// centring sign rule, precedence between keys, odd margins and reference paths.
#include <cmath>

#include "tests/uikit/UikitFixture.h"
#include "uikit/NSprite.h"
#include "uikit/Position.h"
#include "uikit/UI.h"

namespace uikit_test {
namespace {

struct Pads {
    float top = 0, right = 0, bottom = 0, left = 0;
};

struct LayoutCase {
    const char* what;
    const char* position;  // children of the "position" node; null for no "position" node
    float F;
    Pads pads;
    bool insideBox;  // the node is a child of "spt_box" instead of the screen layer
    float x, y, scale;
};

class LayoutTest : public UikitTest {
protected:
    /// Lays out a 100×40 sprite (anchor centred, start position (123, 456)) on a screen that
    /// also holds "spt_ref" (100×40 at (400, 600), holding "spt_inner" at (10, 20)) and
    /// "spt_box" (200×100 at (300, 500)).
    engine::Node* layOut(const LayoutCase& c) {
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        std::string xml = "<config><p>";
        if (c.position) xml += std::string("<position>") + c.position + "</position>";
        xml += "</p></config>";
        loadConfig(xml);
        Linker::getInstance()->uiScale = c.F;

        if (engine::Node* old = scene->getChildByName("current_layer")) old->removeFromParent();
        NLayer* layer = addScreen("none");
        auto add = [](const char* file, const char* name, engine::Node* parent, float x, float y) {
            NSprite* s = NSprite::create(file);
            s->setName(name);
            s->setPosition(x, y);
            parent->addChild(s);
            return s;
        };
        add("img/w100h40.png", "spt_inner", add("img/w100h40.png", "spt_ref", layer, 400, 600), 10, 20);
        engine::Node* box = add("img/w200h100.png", "spt_box", layer, 300, 500);
        engine::Node* node = add("img/w100h40.png", "node", c.insideBox ? box : layer, 123, 456);
        UI::parsePosition(node, XmlSetting::getInstance()->getNode(nullptr, "config.p.position"), c.pads.top,
                          c.pads.right, c.pads.bottom, c.pads.left);
        return node;
    }
};

TEST_F(LayoutTest, EveryRuleOfThePositionNode) {
    const LayoutCase cases[] = {
        // Centring: on the window (768×1136 times F) with the sign rule and truncated halves.
        {"no position: centred, paddings ignored", nullptr, 1, {5, 6, 7, 8}, false, 384, 568, 1},
        {"no position with F 2", nullptr, 2, {}, false, 768, 1136, 2},
        {"empty position: paddings shift by halves", "", 2, {3, 7, 9, 2}, false, 768 + 2 * 2, 1136 + 2 * 3, 2},
        {"margin_left moves left on the window", "<margin_left>20</margin_left>", 1, {}, false, 374, 568, 1},
        {"margin_top moves down on the window", "<margin_top>20</margin_top>", 1, {}, false, 384, 558, 1},
        {"margin_left moves right inside a container", "<container>parent</container><margin_left>20</margin_left>",
         1, {}, true, 110, 50, 1},
        {"margin_top moves up inside a container", "<container>parent</container><margin_top>20</margin_top>", 1,
         {}, true, 100, 60, 1},
        {"container naming the current layer's child", "<container>spt_box</container><margin_right>20</margin_right>",
         1, {}, false, 90, 50, 1},
        {"container parent = current layer measures the window",
         "<container>parent</container><margin_left>20</margin_left>", 1, {}, false, 374, 568, 1},
        {"unknown container falls back to the window", "<container>nothing</container>", 1, {}, false, 384, 568, 1},
        {"odd margin 5 shifts by 2F", "<margin_right>5</margin_right>", 2, {}, false, 768 + 4, 1136, 2},
        {"odd margin -5 shifts by -2F", "<margin_left>5</margin_left>", 2, {}, false, 768 - 4, 1136, 2},
        {"margin_left wins over margin_right", "<margin_left>20</margin_left><margin_right>50</margin_right>", 1, {},
         false, 374, 568, 1},
        {"margin_top wins over margin_bottom", "<margin_top>20</margin_top><margin_bottom>50</margin_bottom>", 1, {},
         false, 384, 558, 1},
        {"non-numeric margin counts as 0", "<margin_left>2O</margin_left>", 1, {}, false, 384, 568, 1},
        // Absolute placement, corrected by the paddings.
        {"x and y with paddings", "<x>30</x><y>40</y>", 2, {1, 4, 3, 10}, false, 2 * 36, 2 * 42, 2},
        {"x 0 with equal side paddings", "<x>0</x><y>0</y>", 1, {0, 5, 0, 5}, false, 0, 0, 1},
        {"x wins over left", "<x>30</x><left>10</left><y>1</y>", 1, {}, false, 30, 1, 1},
        {"non-numeric x is 0", "<x>abc</x><y>1</y>", 1, {}, false, 0, 1, 1},
        // Edge placements (scale F times "scale", kept when the vertical rule is an edge too).
        {"left and top with paddings", "<left>10</left><top>0</top>", 2, {0, 0, 0, 4}, false, 2 * 50 + 2 * 14,
         2272 + 2 * 20 - 2 * 40, 2},
        {"right and bottom with paddings", "<right>10</right><bottom>10</bottom>", 1, {0, 5, 5, 0}, false,
         768 + 50 - (100 + 15), 20 + 15, 1},
        {"left wins over right", "<left>0</left><right>0</right><top>0</top>", 1, {}, false, 50, 1116, 1},
        {"top wins over bottom", "<left>0</left><top>0</top><bottom>0</bottom>", 1, {}, false, 50, 1116, 1},
        {"scale applies to edge placements", "<left>0</left><bottom>0</bottom><scale>2</scale>", 1, {}, false, 100,
         40, 2},
        {"from_left puts the right edge there", "<from_left>150</from_left><y>0</y>", 1, {}, false, 100, 0, 1},
        {"from_right puts the left edge there", "<from_right>150</from_right><y>0</y>", 1, {}, false, 668, 0, 1},
        {"from_top puts the bottom edge there", "<x>0</x><from_top>100</from_top>", 1, {}, false, 0, 1056, 1},
        {"from_bottom puts the top edge there", "<x>0</x><from_bottom>100</from_bottom>", 1, {}, false, 0, 80, 1},
        {"edges inside a container use its size", "<container>parent</container><right>0</right><top>0</top>", 1,
         {}, true, 150, 80, 1},
        // Inside another element lengths are the element's own units: its scale carries F already.
        {"edges inside an element ignore F", "<container>parent</container><right>4</right><top>0</top>", 2, {},
         true, 146, 80, 1},
        {"centring inside an element ignores F", "<container>parent</container><margin_left>20</margin_left>", 2,
         {}, true, 110, 50, 1},
        // Fitting: the scale shrinks so the node fits between the offset and the opposite margin.
        {"vertical fitting", "<container>parent</container><x>0</x><top>10</top><margin_bottom>6</margin_bottom>"
         "<scale>30</scale>", 1, {}, true, 0, 100 + 2.1f * 20 - (2.1f * 40 + 10), 2.1f},
        {"horizontal fitting (the vertical rule sets the final scale)",
         "<left>10</left><scale>20</scale><y>0</y>", 2, {0, 0, 0, 4}, false, 15.08f * 50 + 28, 0, 2},
        // Reference nodes: next to a sibling, the scale becomes F whatever "scale" says.
        {"right of ref_x leaves a gap before it", "<ref_x>spt_ref</ref_x><right>8</right><scale>3</scale><y>0</y>",
         1, {}, false, 400 - (50 + 8 + 50), 0, 1},
        {"left with ref_x after it", "<ref_x>spt_ref</ref_x><left>8</left><y>0</y>", 2, {}, false,
         400 + 2 * (50 + 8 + 50), 0, 2},
        {"top with ref_y below it", "<x>0</x><ref_y>spt_ref</ref_y><top>5</top>", 1, {}, false, 0,
         600 - (20 + 5 + 20), 1},
        {"bottom with ref_y above it", "<x>0</x><ref_y>spt_ref</ref_y><bottom>5</bottom>", 1, {}, false, 0,
         600 + (20 + 5 + 20), 1},
        {"dotted reference path", "<ref_x>spt_ref.spt_inner</ref_x><left>0</left><y>0</y>", 1, {}, false,
         10 + 100, 0, 1},
        {"unresolved reference measures from the edge", "<ref_x>spt_gone</ref_x><left>0</left><top>0</top>", 1, {},
         false, 50, 1116, 1},
        // A non-integer edge value leaves that axis where it was; the other axis still runs.
        {"left not an integer", "<left>1x</left>", 1, {}, false, 123, 568, 1},
        {"top not an integer", "<x>7</x><top>2.5</top>", 1, {}, false, 7, 456, 1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node* node = layOut(c);
        EXPECT_NEAR(node->getPositionX(), c.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), c.y, 1e-3);
        EXPECT_NEAR(node->getScale(), c.scale, 1e-4);
    }
}

TEST_F(LayoutTest, CentringSubtractsTheContainerAnchorWhenAnchorsDiffer) {
    addScreen("none");
    NSprite* box = NSprite::create("img/w200h100.png");
    scene->getChildByName("current_layer")->addChild(box);
    NSprite* node = NSprite::create("img/w100h40.png");
    box->addChild(node);
    node->setAnchorPoint(engine::Vec2(0, 0));
    Position::fromCxL(node, 0, 0, box);
    Position::fromCyL(node, 0, 0, box);
    EXPECT_FLOAT_EQ(node->getPositionX(), (200 - 100) * 0.5f + 0 - 100);
    EXPECT_FLOAT_EQ(node->getPositionY(), (100 - 40) * 0.5f + 0 - 50);
}

// A node anchored at a corner is centred by the size it is drawn at (F times its own), so its
// middle lands on the window's middle at any layout scale.
TEST_F(LayoutTest, CentringOnTheWindowUsesTheSizeTheNodeIsDrawnAt) {
    Linker::getInstance()->uiScale = 2.f;
    addScreen("none");
    NSprite* node = NSprite::create("img/w100h40.png");
    scene->getChildByName("current_layer")->addChild(node);
    node->setAnchorPoint(engine::Vec2(0, 0));
    Position::fromCxL(node, 0, 0, nullptr);
    Position::fromCyL(node, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(node->getPositionX() + 100.f, 1536 / 2.f);
    EXPECT_FLOAT_EQ(node->getPositionY() + 40.f, 2272 / 2.f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
}

// A node on the screen drawn wider (or taller) than the window is shrunk to fit and kept inside
// it: a dialog's panel on a narrow phone. A backdrop larger both ways stays as placed (it is
// meant to be cropped), and so does anything inside another element.
TEST_F(LayoutTest, ANodeWiderThanTheWindowIsShrunkIntoIt) {
    struct Case {
        const char* what;
        const char* position;
        bool insideBox;
        engine::Size size;      // the node's own size, on a 768 x 1136 window (or the 200 x 100 box)
        float left, width, scale;  // drawn, afterwards
    } cases[] = {
        {"centred", "", false, {1000, 40}, 0, 768, 0.768f},
        {"from the left edge", "<left>10</left><top>0</top>", false, {1000, 40}, 0, 768, 0.768f},
        {"from the right edge", "<right>10</right><bottom>0</bottom>", false, {1000, 40}, 0, 768, 0.768f},
        {"one that fits stays", "<left>10</left><top>0</top>", false, {700, 40}, 10, 700, 1},
        {"a backdrop larger both ways stays", "", false, {800, 1200}, -16, 800, 1},
        {"inside another element", "<x>0</x><y>0</y>", true, {1000, 40}, 200 - 500, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node* node = layOut({c.what, c.position, 1, {}, c.insideBox, 0, 0, 0});
        node->setContentSize(c.size);
        UI::parsePosition(node, XmlSetting::getInstance()->getNode(nullptr, "config.p.position"), 0, 0, 0, 0);
        const engine::Rect r =
            node->getNodeToWorldTransform().apply(engine::Rect(engine::Vec2::ZERO, node->getContentSize()));
        EXPECT_NEAR(r.getMinX(), c.left, 0.01f);
        EXPECT_NEAR(r.size.width, c.width, 0.01f);
        EXPECT_NEAR(node->getScale(), c.scale, 1e-4f);
        if (!c.insideBox && c.size.height < 1136) {
            EXPECT_TRUE(r.getMinY() >= -0.01f && r.getMaxY() <= 1136.01f);
        }
    }
}

TEST_F(LayoutTest, FittingCanBeSwitchedOffAndNeverMirrorsTheNode) {
    addScreen("none");
    NSprite* node = NSprite::create("img/w100h40.png");
    scene->getChildByName("current_layer")->addChild(node);
    // Extent -1: no fitting, the scale stays even though the node overflows.
    Position::fromLL(node, 0, -1, 50, 0, nullptr);
    EXPECT_FLOAT_EQ(node->getScale(), 50);
    // An explicit extent is used instead of the container's width.
    Position::fromLL(node, 10, 300, 5, 10, nullptr);
    EXPECT_FLOAT_EQ(node->getScale(), (300 - 20) / 100.f);
    // Margins larger than the container leave no room: scale 0, not a negative (mirrored) one.
    Position::fromRL(node, 500, 0, 1, 500, nullptr);
    EXPECT_FLOAT_EQ(node->getScale(), 0);
    // An empty node needs no room and keeps its scale.
    NSprite* empty = NSprite::create("img/w100h40.png");
    scene->getChildByName("current_layer")->addChild(empty);
    empty->setContentSize(engine::Size(0, 0));
    Position::fromTL(empty, 2000, 0, 3, 0, nullptr);
    EXPECT_FLOAT_EQ(empty->getScale(), 3);
    EXPECT_FALSE(std::isnan(empty->getPositionY()));
}

}  // namespace
}  // namespace uikit_test
