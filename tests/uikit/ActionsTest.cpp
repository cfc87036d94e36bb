// Animations: press and release scaling through the "btn_default" set and its fallbacks, and
// pulses that run forever from build time.
#include "tests/uikit/UikitFixture.h"
#include "uikit/Actions.h"
#include "uikit/NButton.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"

namespace uikit_test {
namespace {

using engine::Vec2;

class ActionsTest : public UikitTest {
protected:
    /// Builds the button `name` of the "home" screen, centred on the window (scale F).
    NButton* build(const std::string& actions, const std::string& button) {
        // `actions` becomes the content of config.ui.actions and `button` goes inside btn_x after
        // its picture, so a test can vary the animation sets and the button's own settings
        // separately.
        loadConfig("<config><ui><actions>" + actions + "</actions><home><btn_x><src>img/w100h40.png</src>" + button +
                   "</btn_x></home></ui></config>");
        layer = addScreen("home");
        return UI::parseBtn("btn_x", layer);
    }
    NLayer* layer = nullptr;
    // Half of 768 x 1136, the window centre at scale 1. Tests that set uiScale to 2 touch at twice
    // this point.
    const Vec2 centre{384, 568};
};

// The params are a factor of the layout scale F and a time in seconds: pressing goes to 0.9 of F
// in 0.1 s, releasing back to F in 0.1 s.
const char* kDefaultSet =
    "<btn_default><in><scale><params>0.9,0.1</params></scale></in>"
    "<out><scale><params>1,0.1</params></scale></out></btn_default>";

TEST_F(ActionsTest, ButtonsWithoutActionPressAndReleaseWithTheDefaultSet) {
    Linker::getInstance()->uiScale = 2.f;
    NButton* b = build(kDefaultSet, "");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->actionName, "btn_default");
    EXPECT_FLOAT_EQ(b->getScale(), 2.f);
    env.touchDown(centre * 2.f);
    // 0.05 s is 3 frames, half of the 0.1 s animation, so the scale must lie strictly between its
    // two ends. The next 0.06 s adds 4 frames, and 7 frames are past the end.
    env.stepSeconds(0.05f);
    EXPECT_GT(b->getScale(), 1.8f);
    EXPECT_LT(b->getScale(), 2.f);
    env.stepSeconds(0.06f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.8f);  // F·0.9 after 0.1 s
    env.touchUp(centre * 2.f);
    env.stepSeconds(0.11f);
    EXPECT_FLOAT_EQ(b->getScale(), 2.f);  // back to F after 0.1 s
}

TEST_F(ActionsTest, AnOwnSetWithoutParamsFallsBackToTheDefaultValues) {
    // "mine" has a scale element but no numbers in it, so 0.9 and 0.1 are taken from btn_default.
    NButton* b = build(std::string(kDefaultSet) + "<mine><in><scale/></in></mine>", "<action>mine</action>");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->actionName, "mine");
    env.touchDown(centre);
    env.stepSeconds(0.11f);
    EXPECT_FLOAT_EQ(b->getScale(), 0.9f);
    // "mine" has no "out": the release gives no animation and the scale stays.
    env.touchUp(centre);
    env.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(b->getScale(), 0.9f);
}

TEST_F(ActionsTest, InWithoutScaleGivesNoPressAnimationEvenWithADefault) {
    // Here the scale element itself is absent, and the default set is not consulted. An empty
    // scale element, as in the test above, does fall back.
    NButton* b = build(std::string(kDefaultSet) + "<mine><in><rotate/></in></mine>", "<action>mine</action>");
    ASSERT_NE(b, nullptr);
    env.touchDown(centre);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->pressActionCB(nullptr, nullptr), nullptr);
}

TEST_F(ActionsTest, WithoutADefaultSetButtonsGetNoAnimations) {
    NButton* b = build("", "");
    ASSERT_NE(b, nullptr);
    // The button carries the default name even though no such set is configured; the lookup then
    // finds nothing to run.
    EXPECT_EQ(b->actionName, "btn_default");
    env.touchDown(centre);
    env.touchUp(centre);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, TooFewPressNumbersScaleToFInAThirdOfASecond) {
    NButton* b = build("<odd><in><scale><params>0.5</params></scale></in></odd>", "<action>odd</action>");
    ASSERT_NE(b, nullptr);
    // Starting from 3 makes the move to F = 1 visible; a button already at 1 would look the same
    // with no animation at all.
    b->setScale(3.f);
    env.touchDown(centre);
    // The lone 0.5 is not used as a target. A third of a second is 20 frames: after 12 the scale
    // is still above 1, and after 24 it has arrived.
    env.stepSeconds(0.2f);
    EXPECT_GT(b->getScale(), 1.f);
    env.stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.f);
}

TEST_F(ActionsTest, PressAnimationsFollowTheCurrentActionName) {
    NButton* b = build(std::string(kDefaultSet) + "<big><in><scale><params>1.5,0.1</params></scale></in></big>", "");
    ASSERT_NE(b, nullptr);
    // The name is changed after the build and before the touch, so the set must be looked up at
    // press time for 1.5 to be reached.
    b->actionName = "big";
    env.touchDown(centre);
    env.stepSeconds(0.11f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.5f);
}

TEST_F(ActionsTest, APulseRunsForeverFromBuildTime) {
    Linker::getInstance()->uiScale = 2.f;
    loadConfig(R"(<config><ui>
        <actions>
          <pulse><loop><scaleLoop><params>1,1.1,0.8</params></scaleLoop></loop></pulse>
          <short><loop><scaleLoop><params>1,1.1</params></scaleLoop></loop></short>
        </actions>
        <home>
          <spt_pulse><src>img/w10h10.png</src><action>pulse</action></spt_pulse>
          <spt_short><src>img/w10h10.png</src><action>short</action></spt_short>
          <spt_none><src>img/w10h10.png</src></spt_none>
        </home></ui></config>)");
    NLayer* home = addScreen("home");
    NSprite* pulse = UI::parseSpt("spt_pulse", home);
    NSprite* shortParams = UI::parseSpt("spt_short", home);
    NSprite* none = UI::parseSpt("spt_none", home);
    ASSERT_TRUE(pulse && shortParams && none);
    // No touch has happened yet, so the action was started by parseSpt. "short" gives two numbers
    // where a pulse needs three and gets no animation, with no fallback.
    EXPECT_EQ(pulse->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(shortParams->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(none->getNumberOfRunningActions(), 0u);

    // The params are low end, high end and seconds for one leg, so a leg is 0.8 x 60 = 48 frames.
    // The first leg goes to the low end, where the sprite already is.
    env.step(48);  // 0.8 s: at F (the low end)
    EXPECT_NEAR(pulse->getScale(), 2.f, 1e-4);
    env.step(48);  // up to F·1.1
    EXPECT_NEAR(pulse->getScale(), 2.2f, 1e-4);
    // Half the time gives half the distance even with easing: midway between 2.2 and 2 is 2.1.
    env.step(24);  // half way down, eased
    EXPECT_NEAR(pulse->getScale(), 2.1f, 1e-3);
    // 24 frames finish the way down and four more legs make two whole pulses, so the count ends at
    // the low end again.
    env.step(24 + 48 * 4);
    EXPECT_NEAR(pulse->getScale(), 2.f, 1e-4);
    EXPECT_EQ(pulse->getNumberOfRunningActions(), 1u);
}

// A button and a pulsing sprite inside another element (a dialog's panel) animate about their
// own scale 1: the panel's scale already carries F, so scaling them by F again would shrink them.
TEST_F(ActionsTest, ElementsInsideAnotherAnimateAboutTheirOwnScale) {
    Linker::getInstance()->uiScale = 2.f;
    loadConfig(std::string("<config><ui><actions>") + kDefaultSet +
               "<pulse><loop><scaleLoop><params>1,1.1,0.8</params></scaleLoop></loop></pulse></actions><p>"
               "<spt_panel><src>img/w200h100.png</src>"
               "<btn_in><src>img/w100h40.png</src><position><container>parent</container></position></btn_in>"
               "<spt_in><src>img/w10h10.png</src><action>pulse</action>"
               "<position><container>parent</container><top>0</top></position></spt_in>"
               "</spt_panel></p></ui></config>");
    NLayer* p = addScreen("p");
    NSprite* panel = UI::parseSpt("spt_panel", p);
    ASSERT_NE(panel, nullptr);
    XmlNode* panelNode = XmlSetting::getInstance()->getNode(nullptr, "config.ui.p.spt_panel", "");
    // The children are parsed from the panel's own node, with the panel as parent and `p` as the
    // layer.
    NButton* b = UI::parseBtn(XmlSetting::getInstance()->getNode(panelNode, "btn_in", ""), panel, p);
    NSprite* s = UI::parseSpt(XmlSetting::getInstance()->getNode(panelNode, "spt_in", ""), panel, p);
    ASSERT_TRUE(b && s);
    // The panel carries F = 2 and its children stay at 1, so they are drawn at 2 as well.
    EXPECT_FLOAT_EQ(panel->getScale(), 2.f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.f);
    EXPECT_FLOAT_EQ(s->getScale(), 1.f);
    env.touchDown(centre * 2.f);
    env.stepSeconds(0.11f);
    // 0.9 of the button's own scale 1, not 1.8 as for a button placed directly on the layer.
    EXPECT_FLOAT_EQ(b->getScale(), 0.9f);
    env.touchUp(centre * 2.f);
    env.stepSeconds(0.11f);
    EXPECT_FLOAT_EQ(b->getScale(), 1.f);
    // Both start outside the range of the pulse, so the first frame replaces them.
    float low = 9.f, high = 0.f;
    // A whole pulse is two legs of 48 frames, 96 in all. Sampling whole pulses meets both ends,
    // although the press and release above have already moved the pulse on by 14 frames.
    for (int i = 0; i < 2 * 96; ++i) {  // two whole pulses
        env.step();
        low = std::min(low, s->getScale()), high = std::max(high, s->getScale());
    }
    EXPECT_NEAR(low, 1.f, 1e-3);
    EXPECT_NEAR(high, 1.1f, 1e-3);
}

TEST_F(ActionsTest, RotateLoopSwingsBetweenTwoAngles) {
    addScreen("home");
    NSprite* s = NSprite::create("img/w10h10.png");
    scene->getChildByName("current_layer")->addChild(s);
    // Starts outside the two angles to show that they are absolute: the first leg goes from 45 to
    // -10, not by -10.
    s->setRotation(45.f);
    s->runAction(Actions::rotateLoop(-10.f, 30.f, 0.5f));
    env.step(30);
    EXPECT_NEAR(s->getRotation(), -10.f, 1e-3);
    env.step(30);
    EXPECT_NEAR(s->getRotation(), 30.f, 1e-3);
    // Each leg lasts 0.5 s or 30 frames, so 60 frames go down to -10 and back to 30.
    env.step(60);
    EXPECT_NEAR(s->getRotation(), 30.f, 1e-3);
}

}  // namespace
}  // namespace uikit_test
