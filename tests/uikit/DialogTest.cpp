// Dialogs and the modal overlay: building in name order, finding elements and the dialog from
// nested nodes, blocking the screen's buttons while open, and leaving nothing behind on close.
#include "engine/Log.h"
#include "tests/uikit/UikitFixture.h"
#include "uikit/NButton.h"
#include "uikit/NDialog.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"

namespace uikit_test {
namespace {

using engine::Vec2;

// Opens dialogs from a small configuration over a screen with one button, and uses that button as
// the probe: a tap that raises screenClicks shows the screen is free, one that does not shows it
// is blocked. Tests call open() first; a dialog then comes from NDialog::parse() and goes with
// hide(). The dialog is a child of the scene, while the overlay belongs to the screen layer and
// stays there, hidden, after closing.
const char* kOverlay = "<overlay><src>img/w768h1136.png</src><z_index>50</z_index></overlay>";

// The elements of settings are listed out of name order, so a test can tell sorting from document
// order. Among them, other has no kind marker and spt_hidden carries hide; bare has no container,
// and entering starts with an action. The text passed in lands in the default block, where the
// overlay definition goes.
std::string config(const std::string& defaults) {
    return R"(<config><ui>
      <default>)" + defaults + R"(</default>
      <home><btn_screen><src>img/w100h40.png</src><position><x>100</x><y>100</y></position></btn_screen></home>
      <styles><plain><font_file>fonts/DejaVuSans.ttf</font_file></plain></styles>
      <dialogs>
        <settings>
          <z_index>7</z_index>
          <container>
            <src>img/w300h400.png</src>
            <spt_c><src>img/w10h10.png</src><spt_inner><src>img/w10h10.png</src></spt_inner></spt_c>
            <btn_close><src>img/w60h20.png</src><position><x>0</x><y>0</y></position>
              <lbl_caption><text>Close</text><style>plain</style></lbl_caption></btn_close>
            <spt_a><src>img/w10h10.png</src></spt_a>
            <xlbl_title_x><text>Hi</text><style>plain</style></xlbl_title_x>
            <other><src>img/w10h10.png</src></other>
            <btn_spt_both><src>img/w10h10.png</src></btn_spt_both>
            <spt_hidden><hide/><src>img/w10h10.png</src><btn_under_hidden><src>img/w10h10.png</src></btn_under_hidden></spt_hidden>
          </container>
        </settings>
        <bare/>
        <entering>
          <action>come_in</action>
          <container><src>img/w300h400.png</src>
            <btn_ok><src>img/w60h20.png</src><position><x>0</x><y>0</y></position></btn_ok></container>
        </entering>
      </dialogs>
      <actions><come_in><enter><params>0.5,0.2</params></enter></come_in></actions>
    </ui></config>)";
}

class DialogTest : public UikitTest {
protected:
    // Leaves a screen with a working button and no dialog. The configuration must be loaded first,
    // as the button is built from it. The return type has to stay void for ASSERT_NE, whose
    // failure leaves only this function.
    void open(const std::string& defaults = kOverlay) {
        loadConfig(config(defaults));
        home = addScreen("home");
        screenButton = UI::parseBtn("btn_screen", home);
        ASSERT_NE(screenButton, nullptr);
        screenButton->clickCB = [this](engine::Touch*, engine::Event*) { ++screenClicks; };
    }
    void tapScreenButton() { env.tap(Vec2(100, 100)); }
    // Looks at the scene's direct children only, since that is where dialogs are added.
    int dialogsInScene() const {
        int n = 0;
        for (engine::Node* c : scene->getChildren()) n += c->getName() == "dialog";
        return n;
    }

    NLayer* home = nullptr;
    NButton* screenButton = nullptr;
    int screenClicks = 0;
};

// A failed lookup must leave neither an overlay nor a block behind, so the screen's button still
// answers.
TEST_F(DialogTest, AnUnknownDialogChangesNothing) {
    open();
    EXPECT_EQ(NDialog::parse("nothing", home), nullptr);
    EXPECT_EQ(home->getChildByName("overlay"), nullptr);
    EXPECT_EQ(dialogsInScene(), 0);
    tapScreenButton();
    EXPECT_EQ(screenClicks, 1);
}

TEST_F(DialogTest, ElementsAreBuiltInNameOrderAndFoundByKind) {
    open();
    NDialog* d = NDialog::parse("settings", home);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getName(), "dialog");
    EXPECT_EQ(d->getParent(), scene);
    EXPECT_EQ(d->ownerLayer, home);
    EXPECT_FLOAT_EQ(d->getGlobalZOrder(), 7.f);

    engine::Node* container = d->getChildByName("container");
    ASSERT_NE(container, nullptr);
    std::vector<std::string> names;
    for (engine::Node* c : container->getChildren()) names.push_back(c->getName());
    // Sorted by name: btn_close comes before btn_spt_both because c precedes s, though the
    // configuration lists spt_c first. Five of the seven declared elements remain; other has no
    // marker, and spt_hidden is left out with its content.
    EXPECT_EQ(names, (std::vector<std::string>{"btn_close", "btn_spt_both", "spt_a", "spt_c", "xlbl_title_x"}));

    EXPECT_NE(d->getBtn("btn_spt_both"), nullptr);  // both markers: a button
    EXPECT_EQ(d->getSpt("btn_close"), d->getBtn("btn_close"));  // buttons are sprites too
    EXPECT_EQ(d->getBtn("spt_a"), nullptr);
    EXPECT_EQ(d->getLbl("spt_a"), nullptr);
    // The marker counts inside the name too, not just at its start.
    EXPECT_NE(d->getLbl("xlbl_title_x"), nullptr);
    EXPECT_EQ(d->getNode("spt_inner"), nullptr);  // nested, not a direct child
    EXPECT_NE(d->getSpt("spt_c")->getChildByName("spt_inner"), nullptr);
    EXPECT_EQ(d->getNode("other"), nullptr);
    EXPECT_EQ(d->getNode("spt_hidden"), nullptr);
    EXPECT_EQ(d->getNode("btn_under_hidden"), nullptr);
    EXPECT_NE(d->getBtn("btn_close")->getChildByName("lbl_caption"), nullptr);
}

// The search begins at the node itself, so a dialog finds itself, and a matching name alone is not
// enough. screenButton hangs under the screen layer, not under a dialog, and gives null.
TEST_F(DialogTest, GetDialogWalksUpFromAnyNestedNode) {
    open();
    NDialog* d = NDialog::parse("settings", home);
    ASSERT_NE(d, nullptr);
    NButton* close = d->getBtn("btn_close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(NDialog::getDialog(close), d);
    EXPECT_EQ(NDialog::getDialog(close->getChildByName("lbl_caption")), d);
    EXPECT_EQ(NDialog::getDialog(d), d);
    EXPECT_EQ(NDialog::getDialog(screenButton), nullptr);
    EXPECT_EQ(NDialog::getDialog(nullptr), nullptr);
    // A node merely named "dialog" is not a dialog.
    engine::Node* impostor = engine::Node::create();
    impostor->setName("dialog");
    engine::Node* inside = engine::Node::create();
    impostor->addChild(inside);
    home->addChild(impostor);
    EXPECT_EQ(NDialog::getDialog(inside), nullptr);
}

TEST_F(DialogTest, TheScreenIsBlockedWhileTheDialogIsUpAndFreedWhenItsButtonClosesIt) {
    open();
    NDialog* d = NDialog::parse("settings", home);
    ASSERT_NE(d, nullptr);
    engine::Node* overlay = home->getChildByName("overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->getLocalZOrder(), 50);
    EXPECT_EQ(overlay->getChildrenCount(), 0u);  // no message

    tapScreenButton();
    EXPECT_EQ(screenClicks, 0);

    NButton* close = d->getBtn("btn_close");
    ASSERT_NE(close, nullptr);
    int closes = 0;
    // The dialog is closed from the callback of a button inside it, so the button must last until
    // its touch has been handled. The counter is a local of the test and outlives both.
    close->clickCB = [&closes, close](engine::Touch*, engine::Event*) {
        ++closes;
        NDialog::getDialog(close)->hide();  // the dialog (and this button) goes away here
    };
    // Taken before the tap, since the button is gone afterwards and the same point is tapped again
    // at the end. (30, 10) is the middle of the 60 x 20 picture.
    const Vec2 onClose = close->convertToWorldSpace(Vec2(30, 10));
    env.tap(onClose);
    env.step(2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialogsInScene(), 0);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(home->getChildByName("overlay"), overlay);  // hidden, kept

    tapScreenButton();
    EXPECT_EQ(screenClicks, 1);
    env.tap(onClose);  // nothing left there
    EXPECT_EQ(closes, 1);
}

// Blocking comes with the dialog and not with its container, and looking up an element without a
// container gives null. With no z_index the global order is 0.
TEST_F(DialogTest, ADialogWithoutContainerStillBlocksAndHasNoElements) {
    open();
    NDialog* d = NDialog::parse("bare", home);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->getGlobalZOrder(), 0.f);
    EXPECT_EQ(d->getNode("btn_close"), nullptr);
    tapScreenButton();
    EXPECT_EQ(screenClicks, 0);
    d->hide();
    env.step();
    tapScreenButton();
    EXPECT_EQ(screenClicks, 1);
}

// The second call replaces the first overlay instead of stacking on it, so one remains, carrying
// the newer message. hideOverlay() frees the screen at once, without a frame in between.
TEST_F(DialogTest, TheOverlayIsRebuiltEachTimeAndCanCarryAMessage) {
    open();
    home->showOverlay("");
    home->showOverlay("Loading");
    int overlays = 0;
    for (engine::Node* c : home->getChildren()) overlays += c->getName() == "overlay";
    EXPECT_EQ(overlays, 1);
    engine::Node* overlay = home->getChildByName("overlay");
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->getChildrenCount(), 1u);
    auto* message = dynamic_cast<engine::Label*>(overlay->getChildren()[0]);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Loading");
    EXPECT_TRUE(message->isSystemFont());
    EXPECT_FLOAT_EQ(message->getTTFConfig().fontSize, 30.f);
    EXPECT_FLOAT_EQ(message->getPositionX(), 384.f);  // centred on the 768×1136 overlay
    EXPECT_FLOAT_EQ(message->getPositionY(), 568.f);
    EXPECT_FLOAT_EQ(message->getScale(), 1.f);
    tapScreenButton();
    EXPECT_EQ(screenClicks, 0);
    home->hideOverlay();
    tapScreenButton();
    EXPECT_EQ(screenClicks, 1);
}

// No overlay node exists here, yet the tap is blocked and hide() lifts the block: blocking does
// not depend on the overlay picture.
TEST_F(DialogTest, WithoutAnOverlayDefinitionClosingStillUnblocksTheScreen) {
    open("");
    NDialog* d = NDialog::parse("settings", home);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(home->getChildByName("overlay"), nullptr);
    tapScreenButton();
    EXPECT_EQ(screenClicks, 0);
    d->hide();
    env.step();
    tapScreenButton();
    EXPECT_EQ(screenClicks, 1);
}

// A dialog the game opens by itself shows two frames on, whole: the screen is blocked from the
// start, the dialog and its dimming appear together, and its entrance begins only when it shows.
TEST_F(DialogTest, ADialogShownWhenPreparedAppearsTwoFramesOnWithItsEntranceWhole) {
    open();
    NDialog* d = NDialog::parse("entering", home);
    ASSERT_NE(d, nullptr);
    engine::Node* container = d->getChildByName("container");
    ASSERT_NE(container, nullptr);
    // Read before showWhenPrepared(): the container already stands at the entrance's starting
    // scale, and the waiting frames must keep this value.
    const float from = container->getScaleX();
    d->showWhenPrepared();
    engine::Node* overlay = home->getChildByName("overlay");
    ASSERT_NE(overlay, nullptr);
    // The first pass checks before any frame and the second after one; the step that ends the
    // second pass is the one that shows the dialog.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_FLOAT_EQ(container->getScaleX(), from) << "the entrance waits";
        EXPECT_TRUE(screenButton->isPaused()) << "the screen is blocked meanwhile";
        env.step(1);
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_GT(container->getScaleX(), from);
    env.stepSeconds(0.3f);
    // The entrance starts at 0.5 of the full scale, so dividing by 0.5 gives its end value: with a
    // full scale of 1 it runs from 0.5 to 1.
    EXPECT_FLOAT_EQ(container->getScaleX(), from / 0.5f) << "the entrance ran to its end";
    int oks = 0;
    d->getBtn("btn_ok")->clickCB = [&oks](engine::Touch*, engine::Event*) { ++oks; };
    // Converted only now that the scale has settled; a point taken earlier would have been worked
    // out at the smaller scale.
    env.tap(d->getBtn("btn_ok")->convertToWorldSpace(Vec2(30, 10)));
    env.step(2);
    EXPECT_EQ(oks, 1) << "its buttons work once it shows";
}

}  // namespace
}  // namespace uikit_test
