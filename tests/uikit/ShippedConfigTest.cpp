// The shipped configuration read through the builders: every element the dialogs and screens
// name is built, lies inside what holds it, and keeps the arrangement its comments describe.
// Pictures of the home screen with and without the settings dialog are written to
// <build>/uikit-shots/ for a look.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/Linker.h"
#include "config/Cache.h"
#include "config/XmlSetting.h"
#include "engine/Log.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "tests/support/TestEnv.h"
#include "uikit/NButton.h"
#include "uikit/NDialog.h"
#include "uikit/NLayer.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"

namespace {

using engine::Node;
using engine::Rect;

// The settings tree, the cache and Linker are singletons that outlive a test, so the constructor
// empties or sets them before config.xml is loaded under the key "config"; the screens built
// afterwards read their sections from that tree.
class ShippedConfigTest : public ::testing::Test {
protected:
    ShippedConfigTest() {
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        // The destructor leaves Linker alone, so both fields are set afresh for each test.
        Linker::getInstance()->uiScale = 1.f;
        Linker::getInstance()->soundOn = true;
        XmlSetting::getInstance()->loadXml("config.xml", "config");
        scene = engine::Scene::create();
        env.run(scene);
    }
    ~ShippedConfigTest() override {
        // Matters when shoot() is left by an exception, as create_directories throws on failure:
        // the runtime would still point at a destroyed renderer. env is a member and outlives this
        // body.
        env.runtime().setRenderer(nullptr);
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
    }

    NLayer* screen(const std::string& uiName) {
        NLayer* layer = NLayer::create();
        // The name has to be in place before setup(), which reads the paddings from that screen's
        // section.
        layer->uiName = uiName;
        layer->setup();
        layer->setName("current_layer");
        scene->addChild(layer);
        return layer;
    }

    /// `node`'s drawn rectangle, in its parent's space, lies inside the parent's content (the
    /// window for a screen layer's own elements); one point of rounding allowed.
    static void expectInside(Node* node, const Rect& room) {
        // A fatal failure leaves just this helper and the calling test goes on, so the check
        // protects the getName() and getBoundingBox() calls below, not the caller.
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->getName());
        Rect box = node->getBoundingBox();
        EXPECT_GE(box.getMinX(), room.getMinX() - 1);
        EXPECT_GE(box.getMinY(), room.getMinY() - 1);
        EXPECT_LE(box.getMaxX(), room.getMaxX() + 1);
        EXPECT_LE(box.getMaxY(), room.getMaxY() + 1);
    }
    static Rect contentOf(Node* n) { return Rect(0, 0, n->getContentSize().width, n->getContentSize().height); }

    /// Every descendant of `root` lies inside its parent.
    static void expectTreeInside(Node* root) {
        // A child's box is given in its parent's space, so the room starts at (0, 0) and needs no
        // conversion. The root itself is not measured, and a parent of zero size leaves its
        // children room from -1 to 1 only.
        for (Node* child : root->getChildren()) {
            expectInside(child, contentOf(root));
            expectTreeInside(child);
        }
    }

    void shoot(const std::string& name) {
        auto renderer = engine::sdl::OffscreenRenderer::create(768, 1136);
        ASSERT_NE(renderer, nullptr);
        // The runtime gets a bare pointer while the renderer belongs to this function, so it is
        // attached just for the one frame and detached before the function returns.
        env.runtime().setRenderer(renderer.get());
        env.step();
        std::filesystem::path dir = std::filesystem::path(STRANDIX_BINARY_DIR) / "uikit-shots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->savePNG((dir / name).string()));
        env.runtime().setRenderer(nullptr);
    }

    testenv::TestEnv env;
    engine::Scene* scene = nullptr;
};

TEST_F(ShippedConfigTest, TheSettingsDialogIsCompleteAndInsideItsPanel) {
    NLayer* home = screen("home");
    NDialog* d = NDialog::parse("settings", home);
    ASSERT_NE(d, nullptr);
    for (const char* b : {"btn_reset", "btn_policy", "btn_close"}) EXPECT_NE(d->getBtn(b), nullptr) << b;
    ASSERT_NE(d->getSpt("spt_spn_vol"), nullptr);
    ASSERT_NE(d->getLbl("lbl_volume"), nullptr);
    Node* spinner = d->getSpt("spt_spn_vol");
    // A missing child comes back as null and dynamic_cast passes null on, so one check covers both
    // a missing part and one that is not a button.
    EXPECT_NE(dynamic_cast<NButton*>(spinner->getChildByName("btn_vol_min")), nullptr);
    EXPECT_NE(dynamic_cast<NButton*>(spinner->getChildByName("btn_vol_plus")), nullptr);
    EXPECT_NE(spinner->getChildByName("lbl_val"), nullptr);
    Node* container = d->getChildByName("container");
    ASSERT_NE(container, nullptr);
    // The container is held to the window, everything under it to its own parent, so a part that
    // slips out of its parent fails even while still on screen.
    expectInside(container, Rect(0, 0, 768, 1136));
    expectTreeInside(container);
    // Minus left of the value, plus right of it.
    EXPECT_LT(spinner->getChildByName("btn_vol_min")->getPositionX(), spinner->getChildByName("lbl_val")->getPositionX());
    EXPECT_GT(spinner->getChildByName("btn_vol_plus")->getPositionX(), spinner->getChildByName("lbl_val")->getPositionX());
}

TEST_F(ShippedConfigTest, TheLevelCompletedDialogIsCompleteAndInsideItsPanel) {
    NLayer* play = screen("play");
    NDialog* d = NDialog::parse("level_completed", play);
    ASSERT_NE(d, nullptr);
    for (const char* b : {"btn_next", "btn_menu", "btn_reset", "btn_share", "btn_close"})
        EXPECT_NE(d->getBtn(b), nullptr) << b;
    ASSERT_NE(d->getLbl("lbl_desc"), nullptr);
    Node* stars = d->getSpt("spt_stars_base");
    ASSERT_NE(stars, nullptr);
    for (const char* s : {"spt_star1", "spt_star2", "spt_star3"}) EXPECT_NE(stars->getChildByName(s), nullptr) << s;
    EXPECT_EQ(stars->getChildByName("spt_star2")->getNumberOfRunningActions(), 1u);  // it twinkles
    EXPECT_EQ(d->getBtn("btn_next")->actionName, "pulse");
    Node* container = d->getChildByName("container");
    expectInside(container, Rect(0, 0, 768, 1136));
    expectTreeInside(container);
    // Menu, replay and share sit in one row, left to right, below "next".
    Node* menu = d->getBtn("btn_menu");
    Node* reset = d->getBtn("btn_reset");
    Node* share = d->getBtn("btn_share");
    EXPECT_LT(menu->getPositionX(), reset->getPositionX());
    EXPECT_LT(reset->getPositionX(), share->getPositionX());
    EXPECT_FLOAT_EQ(menu->getPositionY(), share->getPositionY());
    // Y grows upwards: the top edge of the replay button has to stay under the bottom edge of
    // "next".
    EXPECT_LT(reset->getBoundingBox().getMaxY(), d->getBtn("btn_next")->getBoundingBox().getMinY());
    shoot("level-completed.png");
}

TEST_F(ShippedConfigTest, TheHomeScreenRowAndTheOverlay) {
    NLayer* home = screen("home");
    ASSERT_NE(UI::parseSpt("background", home), nullptr);
    Node* title = UI::parseSpt("name", home);
    NButton* play = UI::parseBtn("btn_play", home);
    NButton* settings = UI::parseBtn("btn_setting", home);
    NButton* more = UI::parseBtn("btn_more", home);
    NButton* music = UI::parseBtn("btn_music", home);
    ASSERT_TRUE(title && play && settings && more && music);
    // The casts give the list one element type; a braced list mixing Node* and NButton* would not
    // compile in a range-for.
    for (Node* n : {title, static_cast<Node*>(play), static_cast<Node*>(settings), static_cast<Node*>(more),
                    static_cast<Node*>(music)})
        expectInside(n, Rect(0, 0, 768, 1136));
    // The play button hangs below the title; sound, settings and more apps make one row.
    EXPECT_LT(play->getBoundingBox().getMaxY(), title->getBoundingBox().getMinY());
    EXPECT_LT(music->getPositionX(), settings->getPositionX());
    EXPECT_LT(settings->getPositionX(), more->getPositionX());
    EXPECT_FLOAT_EQ(music->getPositionY(), settings->getPositionY());
    // Taken before the dialog is parsed, so this picture shows the bare screen and
    // home-settings.png the same screen with the dialog up.
    shoot("home.png");

    NDialog* d = NDialog::parse("settings", home);
    ASSERT_NE(d, nullptr);
    Node* overlay = home->getChildByName("overlay");
    ASSERT_NE(overlay, nullptr);
    for (Node* c : home->getChildren()) {
        if (c == overlay) continue;
        EXPECT_LT(c->getLocalZOrder(), overlay->getLocalZOrder()) << c->getName();
    }
    // The overlay covers the whole window (it may bleed past the edges).
    const Rect dim = overlay->getBoundingBox();
    // No point of slack here, unlike expectInside: an uncovered strip at an edge fails however
    // thin it is.
    EXPECT_LE(dim.getMinX(), 0);
    EXPECT_LE(dim.getMinY(), 0);
    EXPECT_GE(dim.getMaxX(), 768);
    EXPECT_GE(dim.getMaxY(), 1136);
    shoot("home-settings.png");
}

TEST_F(ShippedConfigTest, TheGameScreenBandsHoldTheirButtons) {
    NLayer* play = screen("play");
    EXPECT_EQ(UI::parseBtn("btn_more", play), nullptr);  // hidden on this screen
    for (const char* top : {"btn_back", "btn_help", "btn_video"}) {
        NButton* b = UI::parseBtn(top, play);
        ASSERT_NE(b, nullptr) << top;
        expectInside(b, Rect(0, 1136 - 140, 768, 140));
        expectTreeInside(b);
    }
    // The bottom band sits on the strip of the bottom padding, which holds the fill figure and
    // the prompt.
    const float strip = float(play->paddingBottom);
    for (const char* bottom : {"btn_prev", "btn_reset", "btn_next"}) {
        NButton* b = UI::parseBtn(bottom, play);
        ASSERT_NE(b, nullptr) << bottom;
        expectInside(b, Rect(0, strip, 768, 120));
    }
    UI::processLbls(XmlSetting::getInstance()->getNode(nullptr, "config.ui.play"), play, play);
    for (const char* l : {"lbl_header", "lbl_flow", "lbl_step", "lbl_prog"}) {
        Node* label = play->getChildByName(l);
        ASSERT_NE(label, nullptr) << l;
        expectInside(label, Rect(0, 1136 - 140, 768, 140));
    }
    for (const char* l : {"lbl_fill", "lbl_prompt"}) {
        Node* label = play->getChildByName(l);
        ASSERT_NE(label, nullptr) << l;
        expectInside(label, Rect(0, 0, 768, strip));
    }
    shoot("play.png");
}

}  // namespace
