// Render textures: what is drawn into them, the picture saved from them, their texture in a sprite.
#include <SDL_image.h>

#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// 100 x 50: the top half blue, the bottom half red.
Sprite* twoToneSprite() {
    Sprite* s = Sprite::createWithTexture(paintedTexture(100, 50, [](int, int y) { return y < 25 ? kBlue : kRed; }));
    s->setAnchorPoint(Vec2(0, 0));
    return s;
}

Color4B pixelOf(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

TEST_F(RenderTest, RenderTextureDrawsANodeWithItsOwnPositionOnly) {
    RenderTexture* rt = RenderTexture::create(120, 60);
    ASSERT_TRUE(rt);
    Node* far = Node::create();
    far->setPosition(500, 500);  // the parent's offset must not reach the picture
    Sprite* s = twoToneSprite();
    s->setPosition(10, 5);
    far->addChild(s);
    scene->addChild(far);

    rt->begin();
    s->visit();
    rt->end();

    Texture2D* t = rt->getTexture();
    EXPECT_TRUE(t->isFlippedY());
    // Rows are stored bottom-up: row 0 is the picture's bottom edge.
    EXPECT_EQ(t->getPixel(50, 4).a, 0) << "below the sprite: transparent";
    EXPECT_EQ(t->getPixel(50, 6), kRed) << "the sprite's bottom half, near the bottom";
    EXPECT_EQ(t->getPixel(50, 50), kBlue) << "its top half, higher up";
    EXPECT_EQ(t->getPixel(5, 20).a, 0) << "left of the sprite";
    EXPECT_EQ(t->getPixel(50, 57).a, 0) << "above it";
}

TEST_F(RenderTest, SavedPictureIsUprightAndTheCallbackComesNextFrame) {
    RenderTexture* rt = RenderTexture::create(100, 50);
    ASSERT_TRUE(rt);
    Sprite* s = twoToneSprite();
    rt->beginWithClear(0, 0, 0, 1);
    s->visit();
    rt->end();

    int calls = 0;
    std::string saved;
    ASSERT_TRUE(rt->saveToFile("snapshot.png", ImageFormat::PNG, true, [&](RenderTexture* r, const std::string& path) {
        EXPECT_EQ(r, rt);
        saved = path;
        ++calls;
    }));
    EXPECT_EQ(calls, 0) << "the callback waits for the next frame";
    frame();
    EXPECT_EQ(calls, 1);
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(saved, env.dataDir() + "snapshot.png");

    SDL_Surface* loaded = IMG_Load(saved.c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(png->w, 100);
    ASSERT_EQ(png->h, 50);
    EXPECT_EQ(pixelOf(png, 50, 2), kBlue) << "the picture's top row is at the top of the file";
    EXPECT_EQ(pixelOf(png, 50, 47), kRed);
    SDL_FreeSurface(png);
}

TEST_F(RenderTest, RenderTextureSpriteShowsThePictureUpright) {
    // A node drawn off the picture's corner, as a board is: its bounding box is (10, 5, 100, 50).
    RenderTexture* rt = RenderTexture::create(110, 55);
    ASSERT_TRUE(rt);
    Sprite* node = twoToneSprite();
    node->setPosition(10, 5);
    rt->begin();
    node->visit();
    rt->end();
    // The way the level-completed picture is made: the texture cut to the node's bounding box
    // (the texture's rows are bottom-up, so world y indexes them), mirrored back with rotationX.
    Sprite* cut = Sprite::createWithTexture(rt->getTexture(), node->getBoundingBox());
    cut->setRotationX(180.f);
    cut->setPosition(200, 200);
    scene->addChild(cut);
    rt->getSprite()->setPosition(500, 200);
    scene->addChild(rt->getSprite());
    frame();
    // The cut shows exactly the node: blue top half, red bottom half, nothing transparent.
    EXPECT_EQ(at(200.5f, 224.5f), kBlue) << "cut: top edge";
    EXPECT_EQ(at(200.5f, 176.5f), kRed) << "cut: bottom edge";
    EXPECT_EQ(at(150.5f, 190.5f), kRed) << "cut: left edge";
    // The whole picture: the node sits 10 in from the left and 5 up from the bottom.
    EXPECT_EQ(at(500.5f, 220.5f), kBlue) << "whole: top";
    EXPECT_EQ(at(500.5f, 180.5f), kRed) << "whole: bottom";
    EXPECT_EQ(at(500.5f, 173.5f), kBlack) << "whole: the 5 empty rows at the bottom";
    EXPECT_EQ(at(447.5f, 200.5f), kBlack) << "whole: the 10 empty columns at the left";
}

TEST_F(RenderTest, SaveRefusesNamesOutsideTheWritableFolder) {
    RenderTexture* rt = RenderTexture::create(10, 10);
    ASSERT_TRUE(rt);
    int calls = 0;
    for (const char* name : {"", "../escape.png", "sub/dir.png", "/tmp/abs.png", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(rt->saveToFile(name, ImageFormat::PNG, true, [&](RenderTexture*, const std::string&) { ++calls; }));
    }
    frame();
    EXPECT_EQ(calls, 0);
}

TEST_F(RenderTest, CallbackOutlivesTheRenderTexturesOtherOwners) {
    // The caller lets go of the render texture right after asking to save; the callback must
    // still get a live object.
    bool called = false;
    {
        RenderTexture* rt = RenderTexture::create(16, 16);
        ASSERT_TRUE(rt);
        rt->begin();
        rt->end();
        ASSERT_TRUE(rt->saveToFile("late.png", ImageFormat::PNG, false, [&](RenderTexture* r, const std::string&) {
            called = r->getTexture() != nullptr;
        }));
    }
    env.drain();
    frame();
    EXPECT_TRUE(called);
}

TEST(RenderTextureCreateTest, RejectsEmptySizes) {
    testenv::TestEnv env;
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
}

}  // namespace
}  // namespace rendertest
