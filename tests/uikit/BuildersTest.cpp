// Element builders: lookup by name with the default section, hidden and missing elements, the
// "sound" image suffix, stacking order, label styles and their merge, alignment and paddings.
#include "tests/uikit/UikitFixture.h"
#include "uikit/NButton.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"

namespace uikit_test {
namespace {

// Each test loads an XML config, adds a screen layer through the fixture, runs the UI builders and
// inspects the nodes they return. Sprites and buttons are looked up by name for a layer, while
// labels are handed their XML node directly. The XmlSetting and Linker singletons hold the state
// that steers a build, so a test sets uiScale or soundOn before the call it should affect. The
// font fragment here is spliced into label styles, because a label without a font that can be
// opened is not built.
const char* kFont = "<font_file>fonts/DejaVuSans.ttf</font_file>";

class BuildersTest : public UikitTest {
protected:
    // Resolves a dotted path from the config root, since the start node is null. The result is the
    // live node of the loaded config, so keys that a label build merges into it are still there on
    // the next lookup.
    XmlNode* node(const std::string& path) { return XmlSetting::getInstance()->getNode(nullptr, path); }
    // Lists names in the order getChildren() holds them. Tests compare the whole list, so it
    // proves the order and also that no failed or hidden element was left behind on the parent.
    std::vector<std::string> childNames(engine::Node* parent) {
        std::vector<std::string> names;
        for (engine::Node* c : parent->getChildren()) names.push_back(c->getName());
        return names;
    }
};

// Covers where a definition is taken from and what comes back when nothing can be built. The
// "default" section is read only for names the screen lacks; the two definitions of one element
// are not merged.
TEST_F(BuildersTest, ElementsComeFromTheScreenSectionElseTheDefaultOne) {
    loadConfig(R"(<config><ui>
        <default>
          <spt_shared><src>img/w40h40.png</src></spt_shared>
          <spt_logo><src>img/w40h40.png</src><position><x>5</x><y>6</y></position></spt_logo>
          <btn_hidden><hide/><src>img/w40h40.png</src></btn_hidden>
        </default>
        <home>
          <spt_logo><src>img/w100h40.png</src></spt_logo>
          <spt_gone><src>img/missing.png</src></spt_gone>
          <btn_noimage><src>img/missing.png</src></btn_noimage>
        </home>
      </ui></config>)");
    NLayer* home = addScreen("home");

    // "spt_shared" exists only under "default", yet it keeps its own name and is attached to the
    // layer that asked for it.
    NSprite* shared = UI::parseSpt("spt_shared", home);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getName(), "spt_shared");
    EXPECT_EQ(shared->getParent(), home);

    // The screen's own definition hides the default entirely: no position, so centred.
    NSprite* logo = UI::parseSpt("spt_logo", home);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getContentSize(), engine::Size(100, 40));
    // Half of the 768 wide window. Had the default's position leaked into the screen's definition,
    // x would be 5.
    EXPECT_FLOAT_EQ(logo->getPositionX(), 384);

    // These four return null for different reasons: a "hide" key in the default section, a name
    // found in neither section, a sprite whose image is missing, and a null XML node.
    EXPECT_EQ(UI::parseBtn("btn_hidden", home), nullptr);
    EXPECT_EQ(UI::parseSpt("spt_nowhere", home), nullptr);
    EXPECT_EQ(UI::parseSpt("spt_gone", home), nullptr);
    EXPECT_EQ(UI::parseSpt(nullptr, home, home), nullptr);

    // A button whose image is missing is still built and registered (it simply cannot be hit).
    NButton* noImage = UI::parseBtn("btn_noimage", home);
    ASSERT_NE(noImage, nullptr);
    EXPECT_EQ(home->listenedNodes.front().get(), noImage);
    // The config names no action for this button, so it gets the fallback name.
    EXPECT_EQ(noImage->actionName, "btn_default");
    // The complete child list shows that the null results above added nothing to the layer.
    EXPECT_EQ(childNames(home), (std::vector<std::string>{"spt_shared", "spt_logo", "btn_noimage"}));
}

// Here "src" has no ending of its own. With the "sound" prefix the builder completes "img/music"
// to the on or off image according to Linker's soundOn, and the two images differ in size so that
// the test can tell which was loaded.
TEST_F(BuildersTest, TheSoundPrefixPicksTheImageAtBuildTime) {
    loadConfig(R"(<config><ui><home>
        <btn_music><src>img/music</src><prefix>sound</prefix></btn_music>
        <spt_plain><src>img/w10h10.png</src><prefix>music</prefix></spt_plain>
      </home></ui></config>)");
    NLayer* home = addScreen("home");
    NButton* on = UI::parseBtn("btn_music", home);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->getContentSize(), engine::Size(50, 50));  // music_on.png
    // Flipped between two builds of the same element: the button already built must stay at 50×50,
    // and only the next build may see the new value.
    Linker::getInstance()->soundOn = false;
    EXPECT_EQ(on->getContentSize(), engine::Size(50, 50));  // does not follow later changes
    NButton* off = UI::parseBtn("btn_music", home);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->getContentSize(), engine::Size(30, 30));  // music_off.png
    // Any other prefix leaves "src" as it is.
    EXPECT_NE(UI::parseSpt("spt_plain", home), nullptr);
}

// The value must be an integer from its first character to its last. "2x" is therefore not read as
// 2 but falls back to 1, as do an empty key and a missing one, while a negative number is
// accepted.
TEST_F(BuildersTest, StackingOrderIsAWholeIntegerDefaultingToOne) {
    loadConfig(R"(<config><ui><home>
        <spt_a><src>img/w10h10.png</src></spt_a>
        <spt_b><src>img/w10h10.png</src><z_index></z_index></spt_b>
        <spt_c><src>img/w10h10.png</src><z_index>2x</z_index></spt_c>
        <spt_d><src>img/w10h10.png</src><z_index>-3</z_index></spt_d>
        <spt_e><src>img/w10h10.png</src><z_index>4</z_index></spt_e>
      </home></ui></config>)");
    NLayer* home = addScreen("home");
    // Built in this order on purpose: three of the five end up with order 1, and their relative
    // place then depends on which was added first.
    for (const char* n : {"spt_a", "spt_b", "spt_c", "spt_d", "spt_e"}) ASSERT_NE(UI::parseSpt(n, home), nullptr);
    EXPECT_EQ(home->getChildByName("spt_a")->getLocalZOrder(), 1);
    EXPECT_EQ(home->getChildByName("spt_b")->getLocalZOrder(), 1);
    EXPECT_EQ(home->getChildByName("spt_c")->getLocalZOrder(), 1);
    EXPECT_EQ(home->getChildByName("spt_d")->getLocalZOrder(), -3);
    // The children are sorted by stacking order, not by creation: -3 comes first although it was
    // built fourth, the three ties at 1 keep their build order, and 4 is last.
    EXPECT_EQ(childNames(home), (std::vector<std::string>{"spt_d", "spt_a", "spt_b", "spt_c", "spt_e"}));
}

// A label takes its keys from the named style and from "style_inline", the inline key winning
// where both have one. The merge is written into the inline XML node itself, so building the same
// label twice must give the same result.
TEST_F(BuildersTest, LabelStylesMergeInlineOverNamed) {
    loadConfig(std::string(R"(<config><ui>
        <styles><title>)") + kFont + R"(<font_size>40</font_size><color>255,0,0</color>
          <outline><size>3</size></outline></title></styles>
        <p>
          <lbl_both><text>Both</text><style>title</style><style_inline><font_size>12</font_size></style_inline></lbl_both>
          <lbl_named><text>Named</text><style>title</style></lbl_named>
          <lbl_inline><text>Inline</text><style_inline>)" + kFont + R"(</style_inline></lbl_inline>
          <lbl_lost_style><text>x</text><style>nothing</style><style_inline>)" + kFont + R"(</style_inline></lbl_lost_style>
          <lbl_no_style><text>x</text><style>nothing</style></lbl_no_style>
          <lbl_bare><text>x</text></lbl_bare>
          <lbl_no_font><text>x</text><style_inline><font_file>fonts/missing.ttf</font_file></style_inline></lbl_no_font>
          <lbl_hidden><hide/><text>x</text><style>title</style></lbl_hidden>
        </p></ui></config>)");
    NLayer* layer = addScreen("p");

    engine::Label* both = UI::parseLbl(node("config.ui.p.lbl_both"), layer, layer);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->getName(), "lbl_both");
    EXPECT_EQ(both->getString(), "Both");
    EXPECT_FLOAT_EQ(both->getTTFConfig().fontSize, 12);              // the inline key wins
    EXPECT_EQ(both->getTextColor(), engine::Color4B(255, 0, 0, 255));  // the rest from the style
    // The inline node remembers which named style was merged into it.
    EXPECT_EQ(node("config.ui.p.lbl_both.style_inline")->mergedFrom, "title");
    // A second build finds the merged keys already there and keeps the inline size.
    engine::Label* again = UI::parseLbl(node("config.ui.p.lbl_both"), layer, layer);
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->getTTFConfig().fontSize, 12);

    engine::Label* named = UI::parseLbl(node("config.ui.p.lbl_named"), layer, layer);
    ASSERT_NE(named, nullptr);
    // There is no inline style here, so the size 40 and the outline of 3 both come straight from
    // "title".
    EXPECT_FLOAT_EQ(named->getTTFConfig().fontSize, 40);
    EXPECT_TRUE(named->isOutlineEnabled());
    EXPECT_EQ(named->getOutlineWidth(), 3);

    engine::Label* inlineOnly = UI::parseLbl(node("config.ui.p.lbl_inline"), layer, layer);
    ASSERT_NE(inlineOnly, nullptr);
    EXPECT_FLOAT_EQ(inlineOnly->getTTFConfig().fontSize, 20);  // the default size
    // An unknown style name does not stop the build as long as the inline style brings a font.
    EXPECT_NE(UI::parseLbl(node("config.ui.p.lbl_lost_style"), layer, layer), nullptr);

    // No label results when the only style named is unknown, when there is no style at all, when
    // the font file cannot be opened, or when the element is hidden, even with a valid style.
    EXPECT_EQ(UI::parseLbl(node("config.ui.p.lbl_no_style"), layer, layer), nullptr);
    EXPECT_EQ(UI::parseLbl(node("config.ui.p.lbl_bare"), layer, layer), nullptr);
    EXPECT_EQ(UI::parseLbl(node("config.ui.p.lbl_no_font"), layer, layer), nullptr);
    EXPECT_EQ(UI::parseLbl(node("config.ui.p.lbl_hidden"), layer, layer), nullptr);
}

TEST_F(BuildersTest, LabelStyleKeysColourShadowDimensionAndAlignment) {
    // A layout scale other than 1 makes the box check below meaningful: a dimension multiplied by
    // the scale would come out as 200×100 instead of 100×50.
    Linker::getInstance()->uiScale = 2.f;
    const std::string f = kFont;
    loadConfig(R"(<config><ui><p>
        <lbl_default><text>a</text><style_inline>)" + f + R"(</style_inline></lbl_default>
        <lbl_red><text>a</text><style_inline>)" + f + R"(<color>255,0,0</color></style_inline></lbl_red>
        <lbl_short><text>a</text><style_inline>)" + f + R"(<color>255,0</color></style_inline></lbl_short>
        <lbl_shadow><text>a</text><style_inline>)" + f + R"(<shadow><color>1,2,3,4</color></shadow></style_inline></lbl_shadow>
        <lbl_box><text>a</text><style_inline>)" + f + R"(<dimension>100,50</dimension></style_inline></lbl_box>
        <lbl_box1><text>a</text><style_inline>)" + f + R"(<dimension>100</dimension></style_inline></lbl_box1>
        <lbl_centre><text>a</text><style_inline>)" + f + R"(<h_align>1</h_align><v_align>1</v_align></style_inline></lbl_centre>
        <lbl_right><text>a</text><style_inline>)" + f + R"(<h_align>2</h_align><v_align>0</v_align></style_inline></lbl_right>
        <lbl_left><text>a</text><style_inline>)" + f + R"(<h_align>0</h_align><v_align>7</v_align></style_inline></lbl_left>
      </p></ui></config>)");
    NLayer* layer = addScreen("p");
    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. The
    // name is streamed so that a failure tells which label was not built.
    auto build = [&](const char* name) {
        engine::Label* l = UI::parseLbl(node(std::string("config.ui.p.") + name), layer, layer);
        EXPECT_NE(l, nullptr) << name;
        return l;
    };
    EXPECT_EQ(build("lbl_default")->getTextColor(), engine::Color4B::WHITE);  // the engine's own default
    EXPECT_EQ(build("lbl_red")->getTextColor(), engine::Color4B(255, 0, 0, 255));
    // A colour with two components is not filled in from what was given, nor ignored in favour of
    // white: the text becomes opaque black.
    EXPECT_EQ(build("lbl_short")->getTextColor(), engine::Color4B(0, 0, 0, 255));
    EXPECT_TRUE(build("lbl_shadow")->isShadowEnabled());
    // The box is in the label's own units, like its font size; the label's scale (F) sizes both.
    EXPECT_EQ(build("lbl_box")->getDimensions(), engine::Size(100, 50));
    // One number is not enough for a box, so the label keeps no fixed dimensions.
    EXPECT_EQ(build("lbl_box1")->getDimensions(), engine::Size(0, 0));

    engine::Label* centre = build("lbl_centre");
    EXPECT_EQ(centre->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(centre->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    // The anchor follows the alignment on each axis, so the position marks the edge the text is
    // aligned to: 0 for left or bottom, 0.5 for centre, 1 for right or top.
    EXPECT_EQ(centre->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    engine::Label* right = build("lbl_right");
    EXPECT_EQ(right->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(right->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(right->getAnchorPoint(), engine::Vec2(1.f, 0.f));
    engine::Label* left = build("lbl_left");
    EXPECT_EQ(left->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    // The 7 in "v_align" is neither 0 (bottom) nor 1 (centre), and such a value ends up as top.
    EXPECT_EQ(left->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(left->getAnchorPoint(), engine::Vec2(0.f, 1.f));
}

TEST_F(BuildersTest, LabelsListBuildInNameOrderAndOnlyTheLayerGivesPaddings) {
    const std::string style = std::string("<style_inline>") + kFont + "</style_inline>";
    // An explicit zero position, so that any offset found later can only come from paddings and
    // not from centring.
    const std::string at = "<position><x>0</x><y>0</y></position>";
    loadConfig(R"(<config><ui><home>
        <padding_left>10</padding_left><padding_bottom>4</padding_bottom>
        <spt_panel><src>img/w200h100.png</src><labels>
          <lbl_c><text>c</text>)" + style + at + R"(</lbl_c>
          <lbl_a><text>a</text>)" + style + at + R"(</lbl_a>
          <lbl_b><text>b</text>)" + style + at + R"(</lbl_b>
        </labels></spt_panel>
        <lbl_on_layer><text>l</text>)" + style + at + R"(</lbl_on_layer>
      </home></ui></config>)");
    NLayer* home = addScreen("home");
    NSprite* panel = UI::parseSpt("spt_panel", home);
    ASSERT_NE(panel, nullptr);
    // The XML lists c, a, b; the labels are built sorted by name.
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"lbl_a", "lbl_b", "lbl_c"}));
    // The panel's layer has paddings of 10 and 4, but a label inside a sprite does not inherit
    // them.
    EXPECT_EQ(panel->getChildByName("lbl_a")->getPosition(), engine::Vec2(0, 0));

    engine::Label* onLayer = UI::parseLbl(node("config.ui.home.lbl_on_layer"), home, home);
    ASSERT_NE(onLayer, nullptr);
    // The same zero position directly on the layer is shifted by its left and bottom paddings: 0 +
    // 10 and 0 + 4.
    EXPECT_EQ(onLayer->getPosition(), engine::Vec2(10, 4));
}

}  // namespace
}  // namespace uikit_test
