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
    Sprite* s = Sprite::createWithTexture(paintedTexture(40, 20, [](int, int y) { return y < 2 ? kBlack : kWhite; }));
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
        Sprite* s = Sprite::createWithTexture(paintedTexture(40, 40, [&](int x, int) { return x % 2 ? c.odd : c.even; }));
        s->setPosition(300, 300);
        s->setScale(0.5f);
        scene->addChild(s);
        frame();
        EXPECT_LE(channelDistance(at(300.5f, 300.5f), c.expected), 2) << int(at(300.5f, 300.5f).r);
        s->removeFromParent();
    }
}

TEST_F(RenderTest, AShrunkSpriteFollowsChangesOfItsImage) {
    Texture2D* t = solidTexture(40, 40, kRed);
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

TEST_F(RenderTest, AnAnimatedSizeKeepsOnlyTheCopiesInUse) {
    Sprite* s = Sprite::createWithTexture(solidTexture(100, 100, kRed));
    s->setPosition(300, 300);
    scene->addChild(s);
    for (int i = 0; i < 30; ++i) {
        s->setScale(0.9f - 0.02f * static_cast<float>(i));
        frame();
        EXPECT_EQ(at(300.5f, 300.5f), kRed);
    }
    EXPECT_LE(renderer->getPreparedCopyCount(), 3u);
    s->removeFromParent();
    frame();
    frame();
    EXPECT_EQ(renderer->getPreparedCopyCount(), 0u) << "copies go with the texture's upload";
}

}  // namespace
}  // namespace rendertest
