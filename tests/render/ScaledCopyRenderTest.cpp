// Sprites drawn smaller than their image, or tinted, by the software renderer: they come from a
// copy made at the drawn size, so they must land exactly where a plain scaled draw lands, average
// the image rather than pick texels, follow changes of the image, and not pile up copies.
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

int channelDistance(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

TEST_F(RenderTest, AShrunkTintedSpriteCoversItsRectangleInItsTint) {
    // 40 x 20, white with a black top row: at half size 20 x 10 around (100, 200).
    Sprite* s = Sprite::createWithTexture(artTexture("bar.png", 40, 20, [](int, int y) { return y < 2 ? kBlack : kWhite; }));
    s->setPosition(100, 200);
    s->setScale(0.5f);
    s->setColor(Color3B(0, 255, 0));
    scene->addChild(s);
    frame();
    EXPECT_EQ(at(100.5f, 200.5f), kGreen);
    EXPECT_EQ(at(90.5f, 195.5f), kGreen);
    EXPECT_EQ(at(109.5f, 203.5f), kGreen);
    EXPECT_EQ(at(100.5f, 204.5f), kBlack) << "the image's top rows are at the top";
    EXPECT_EQ(at(89.5f, 200.5f), kBlack);
    EXPECT_EQ(at(110.5f, 200.5f), kBlack);
    EXPECT_EQ(at(100.5f, 194.5f), kBlack);
}

TEST_F(RenderTest, AShrunkSpriteAveragesItsImage) {
    struct Case {
        const char* name;
        Color4B even, odd;  // alternate columns of the image
        Color4B expected;   // the half-size picture over black
    };
    const Case cases[] = {
        {"black and white columns become grey", kBlack, kWhite, Color4B(128, 128, 128, 255)},
        {"transparent texels lend no colour", kRed, Color4B(0, 255, 0, 0), Color4B(128, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(
            artTexture(std::string(c.name) + ".png", 40, 40, [&](int x, int) { return x % 2 ? c.odd : c.even; }));
        s->setPosition(300, 300);
        s->setScale(0.5f);
        scene->addChild(s);
        frame();
        EXPECT_LE(channelDistance(at(300.5f, 300.5f), c.expected), 2) << int(at(300.5f, 300.5f).r);
        s->removeFromParent();
    }
}

TEST_F(RenderTest, AShrunkSpriteFollowsChangesOfItsImage) {
    Texture2D* t = markedTexture(40, 40, kRed);
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(300, 300);
    s->setScale(0.5f);
    scene->addChild(s);
    frame();
    ASSERT_EQ(at(300.5f, 300.5f), kRed);
    t->getBitmap().fill(Color4B(0, 0, 255, 255));
    t->markDirty();
    frame();
    EXPECT_EQ(at(300.5f, 300.5f), kBlue);
}

// A size that changes every frame makes no copies (each would serve one frame); the size the
// animation ends on gets its copy once it holds for two frames.
TEST_F(RenderTest, AnAnimatedSizeIsCopiedOnlyOnceItHolds) {
    Sprite* s = Sprite::createWithTexture(artTexture("stripes.png", 100, 100, [](int x, int) { return x % 2 ? kRed : kBlue; }));
    s->setPosition(300, 300);
    scene->addChild(s);
    for (int i = 0; i <= 20; ++i) {  // from 0.9 down to 0.5
        s->setScale(0.9f - 0.02f * static_cast<float>(i));
        frame();
        const Color4B c = at(300.5f, 300.5f);
        EXPECT_TRUE(c.g == 0 && c.r + c.b >= 250) << "drawn in every frame: " << c;
    }
    EXPECT_EQ(renderer->getPreparedCopyCount(), 1u) << "the first frame's";
    frame();
    frame();
    EXPECT_EQ(renderer->getPreparedCopyCount(), 2u) << "and the size it ended on";
    EXPECT_LE(channelDistance(at(300.5f, 300.5f), Color4B(128, 0, 128, 255)), 2) << "and it is averaged";
    s->removeFromParent();
    env.runtime().getTextureCache()->removeAllTextures();
    env.runtime().getTextureCache()->removeKeptImages();
    frame();
    frame();
    EXPECT_EQ(renderer->getPreparedCopyCount(), 0u) << "copies go with the texture's upload";
}

// A large picture is drawn as it is in its first frame at a size (the frame that opens a dialog
// does not pay for a copy a pop-in animation would not use again), and copied once the size holds.
TEST_F(RenderTest, ALargePictureIsCopiedOnceItsSizeHolds) {
    Sprite* s = Sprite::createWithTexture(markedArt("large.png", 300, 300, kRed));
    s->setPosition(300, 300);
    s->setScale(0.5f);
    scene->addChild(s);
    frame();
    EXPECT_EQ(at(300.5f, 300.5f), kRed);
    EXPECT_EQ(renderer->getPreparedCopyCount(), 0u);
    frame();
    EXPECT_EQ(at(300.5f, 300.5f), kRed);
    EXPECT_EQ(renderer->getPreparedCopyCount(), 1u);
}

// A size and opacity that change every frame get no copy: the picture is stretched and blended
// as it is, and must still cover its rectangle, blend over what is under it in its tint and
// opacity, and keep to a clip.
TEST_F(RenderTest, AnAnimatedPictureIsBlendedWhereItsCopyWouldBe) {
    Sprite* under = Sprite::createWithTexture(markedTexture(400, 400, kWhite));
    under->setPosition(300, 300);
    scene->addChild(under, 0);
    // Left half red, right half blue (a picture of two colours is not filled as one).
    Sprite* s = Sprite::createWithTexture(
        artTexture("halves.png", 200, 100, [](int x, int) { return x < 100 ? kRed : kBlue; }));
    s->setPosition(300, 300);
    s->setColor(Color3B(255, 255, 0));  // the tint keeps red, takes the blue away
    scene->addChild(s, 1);
    Node* clip = Node::create();
    clip->setContentSize(Size(60, 60));
    clip->setPosition(500, 500);
    clip->setClipsChildren(true);
    Sprite* clipped = Sprite::createWithTexture(artTexture("clipped.png", 100, 100, [](int x, int) {
        return x % 2 ? kGreen : Color4B(0, 128, 0, 255);
    }));
    clipped->setAnchorPoint(Vec2(0, 0));
    clip->addChild(clipped);
    scene->addChild(clip, 2);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const float scale = 0.9f - 0.05f * static_cast<float>(i);  // 180 x 90 down to 130 x 65
        s->setScale(scale);
        s->setOpacity(static_cast<uint8_t>(100 + 20 * i));
        clipped->setScale(1.1f - 0.02f * static_cast<float>(i));
        frame();
        const int a = 100 + 20 * i;
        // Red at `a` over white: red stays 255, green and blue fall to 255 - a.
        const Color4B red = at(300.f - 50.f * scale + 0.5f, 300.5f);
        EXPECT_LE(channelDistance(red, Color4B(255, static_cast<uint8_t>(255 - a), static_cast<uint8_t>(255 - a), 255)), 2)
            << red;
        // Blue tinted yellow is black: at `a` over white, every channel is 255 - a.
        const Color4B blue = at(300.f + 50.f * scale + 0.5f, 300.5f);
        EXPECT_LE(channelDistance(blue, Color4B(static_cast<uint8_t>(255 - a), static_cast<uint8_t>(255 - a),
                                               static_cast<uint8_t>(255 - a), 255)),
                  2)
            << blue;
        EXPECT_EQ(at(300.f + 100.f * scale + 1.5f, 300.5f), kWhite) << "nothing beyond the right edge";
        EXPECT_EQ(at(300.f - 100.f * scale - 1.5f, 300.5f), kWhite) << "nor beyond the left edge";
        const Color4B inside = at(530.5f, 530.5f);
        EXPECT_TRUE(inside.g >= 128 && inside.r == 0 && inside.b == 0) << inside;
        EXPECT_EQ(at(561.5f, 530.5f), Color4B(0, 0, 0, 255)) << "nothing beyond the clip";
    }
}

// A picture made in memory (a label: an animation renders it again at every size it shows it)
// is drawn as it is in its first frame at a size, and copied once the size holds.
TEST_F(RenderTest, APictureMadeInMemoryIsCopiedOnceItsSizeHolds) {
    Sprite* s = Sprite::createWithTexture(markedTexture(100, 100, kRed));
    s->setPosition(300, 300);
    s->setScale(0.5f);
    scene->addChild(s);
    frame();
    EXPECT_EQ(at(300.5f, 300.5f), kRed);
    EXPECT_EQ(renderer->getPreparedCopyCount(), 0u);
    frame();
    EXPECT_EQ(renderer->getPreparedCopyCount(), 1u);
    EXPECT_EQ(at(300.5f, 300.5f), kRed);
}

// A picture of one colour (a dimming overlay) is a filled rectangle: it is neither uploaded nor
// copied, and it blends as a picture does.
TEST_F(RenderTest, APictureOfOneColourIsFilledWithoutUploadOrCopy) {
    Sprite* under = Sprite::createWithTexture(markedTexture(200, 200, kWhite));
    under->setPosition(384, 568);
    scene->addChild(under);
    Sprite* dim = Sprite::createWithTexture(solidTexture(800, 1200, Color4B(0, 0, 0, 128)));
    dim->setPosition(384, 568);
    scene->addChild(dim);
    Sprite* small = Sprite::createWithTexture(solidTexture(40, 40, kRed));
    small->setPosition(100, 100);
    small->setScale(0.5f);
    small->setColor(Color3B(255, 0, 255));
    scene->addChild(small);
    frame();
    const Color4B grey = at(384.5f, 568.5f);
    EXPECT_NEAR(grey.r, 127, 1);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(at(700.5f, 568.5f), kBlack);
    EXPECT_EQ(at(100.5f, 100.5f), kRed) << "tinted in magenta, red stays red";
    EXPECT_EQ(at(111.5f, 100.5f), kBlack) << "at its drawn size";
    EXPECT_EQ(renderer->getPreparedCopyCount(), 0u);
    EXPECT_EQ(renderer->getWholeUploadCount(), 1u) << "only the white picture is uploaded";
}

// A picture drawn only from its resized copy (the board's art) is never uploaded whole; drawn at
// its own size it is.
TEST_F(RenderTest, APictureDrawnOnlyFromCopiesIsNotUploadedWhole) {
    Sprite* s = Sprite::createWithTexture(markedArt("art.png", 100, 100, kRed));
    s->setPosition(300, 300);
    s->setScale(0.5f);
    scene->addChild(s);
    frame();
    EXPECT_EQ(at(300.5f, 300.5f), kRed);
    EXPECT_EQ(renderer->getPreparedCopyCount(), 1u);
    EXPECT_EQ(renderer->getWholeUploadCount(), 0u);
    s->setScale(1.f);
    frame();
    EXPECT_EQ(at(340.5f, 300.5f), kRed);
    EXPECT_EQ(renderer->getWholeUploadCount(), 1u);
}

// Copies outlive the frames they were drawn in while they fit their budget, so a picture shown
// again soon after (the next screen, the same art) is not copied again; beyond the budget the
// least recently drawn go once they have not been drawn for two frames.
TEST_F(RenderTest, CopiesAreKeptWithinTheirBudget) {
    Texture2D* t = markedArt("kept.png", 100, 100, kRed);
    engine::RefPtr<Texture2D> held(t);  // the texture stays uploaded while hidden
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(300, 300);
    s->setScale(0.5f);
    scene->addChild(s);
    frame();
    ASSERT_EQ(renderer->getPreparedCopyCount(), 1u);
    s->setVisible(false);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(renderer->getPreparedCopyCount(), 1u) << "within the budget";
    EXPECT_EQ(renderer->getPreparedBytes(), 50u * 50u * 4u) << "(the averaged pixels it was made from are gone)";
    renderer->setPreparedBytesLimit(0);
    frame();
    EXPECT_EQ(renderer->getPreparedCopyCount(), 0u);
    EXPECT_EQ(renderer->getPreparedBytes(), 0u);
    renderer->setPreparedBytesLimit(4u << 20);
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// A subtree prepared ahead while hidden has its pictures uploaded and its text made, and draws
// nothing; shown, it draws without uploading anything more. Hidden nodes below it are skipped.
TEST_F(RenderTest, APreparedSubtreeIsUploadedAheadAndDrawsNothingUntilShown) {
    frame();
    Node* panel = Node::create();
    panel->setVisible(false);
    scene->addChild(panel);
    Sprite* art = Sprite::createWithTexture(markedArt("panel.png", 60, 60, kRed));
    art->setPosition(200, 200);
    panel->addChild(art);
    Label* text = Label::createWithSystemFont("Ready", "Arial", 24);
    ASSERT_TRUE(text);
    text->setPosition(400, 400);
    panel->addChild(text);
    Sprite* hidden = Sprite::createWithTexture(markedArt("hidden.png", 60, 60, kBlue));
    hidden->setVisible(false);
    panel->addChild(hidden);

    renderer->prepare(panel);
    EXPECT_EQ(renderer->getWholeUploadCount(), 2u) << "the picture and the text, not the hidden one";
    EXPECT_EQ(at(200.5f, 200.5f), kBlack) << "nothing drawn";
    frame();
    EXPECT_EQ(at(200.5f, 200.5f), kBlack) << "still hidden";

    panel->setVisible(true);
    frame();
    EXPECT_EQ(at(200.5f, 200.5f), kRed);
    EXPECT_EQ(renderer->getWholeUploadCount(), 2u) << "nothing more to upload";
}

}  // namespace
}  // namespace rendertest
