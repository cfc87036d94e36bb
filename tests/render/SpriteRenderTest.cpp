// Where sprites land: position, anchor, scale, clockwise rotation, flips, parents, tint, order.
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// 20 x 10 red with a blue top row and a green left column: shows where the image's top and
// left ended up.
Texture2D* orientedTexture() {
    return paintedTexture(20, 10, [](int x, int y) { return y == 0 ? kBlue : x == 0 ? kGreen : kRed; });
}

TEST_F(RenderTest, SpriteCoversItsRectangleAroundTheAnchor) {
    Sprite* s = Sprite::createWithTexture(orientedTexture());
    s->setPosition(100, 200);  // anchor (0.5, 0.5): covers x 90..110, y 195..205
    scene->addChild(s);
    frame();
    EXPECT_EQ(at(100.5f, 200.5f), kRed);
    EXPECT_EQ(at(109.5f, 196.5f), kRed);
    EXPECT_EQ(at(100.5f, 204.5f), kBlue) << "the image's top row is at the top";
    EXPECT_EQ(at(90.5f, 200.5f), kGreen) << "the image's left column is at the left";
    EXPECT_EQ(at(89.5f, 200.5f), kBlack);
    EXPECT_EQ(at(110.5f, 200.5f), kBlack);
    EXPECT_EQ(at(100.5f, 194.5f), kBlack);
    EXPECT_EQ(at(100.5f, 205.5f), kBlack);
}

TEST_F(RenderTest, TransformsMoveThePixelsWhereTheNodeSaysTheyAre) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float scale;
        float rotation;
        float rotationX;
        Vec2 inside[2];   // world points that must show the image (red, or its top row)
        Color4B colours[2];
        Vec2 outside[2];  // world points that must stay black
    };
    const Case cases[] = {
        {"anchor (0,0), scale 2: covers 300..340 x 300..320", {0.f, 0.f}, 2.f, 0.f, 0.f,
         {{339.5f, 300.5f}, {320.f, 319.5f}}, {kRed, kBlue}, {{340.5f, 310.f}, {299.5f, 310.f}}},
        {"rotation 90 is clockwise: the top row faces right, the left column the top", {0.5f, 0.5f}, 1.f, 90.f, 0.f,
         {{304.5f, 300.5f}, {300.5f, 309.5f}}, {kBlue, kGreen}, {{310.5f, 300.5f}, {300.5f, 310.5f}}},
        {"rotation -90 is counter-clockwise: the top row faces left", {0.5f, 0.5f}, 1.f, -90.f, 0.f,
         {{295.5f, 300.5f}, {300.5f, 290.5f}}, {kBlue, kGreen}, {{294.5f, 300.5f}, {300.5f, 289.5f}}},
        {"rotation 180: the top row at the bottom, the left column at the right", {0.5f, 0.5f}, 1.f, 180.f, 0.f,
         {{300.5f, 295.5f}, {309.5f, 300.5f}}, {kBlue, kGreen}, {{300.5f, 294.5f}, {310.5f, 300.5f}}},
        {"rotation 90 of a mirrored sprite: the top row faces left, the left column the top", {0.5f, 0.5f}, 1.f,
         90.f, 180.f, {{295.5f, 300.5f}, {300.5f, 309.5f}}, {kBlue, kGreen}, {{294.5f, 300.5f}, {300.5f, 310.5f}}},
        {"rotation 45 turns the long side down to the right", {0.5f, 0.5f}, 1.f, 45.f, 0.f,
         {{305.f, 295.f}, {295.f, 305.f}}, {kRed, kRed}, {{308.f, 308.f}, {292.f, 292.f}}},
        {"rotationX 180 mirrors vertically: the top row at the bottom", {0.5f, 0.5f}, 1.f, 0.f, 180.f,
         {{300.5f, 295.5f}, {300.5f, 300.5f}}, {kBlue, kRed}, {{300.5f, 294.5f}, {300.5f, 305.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(orientedTexture());
        s->setAnchorPoint(c.anchor);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setRotationX(c.rotationX);
        s->setPosition(300, 300);
        scene->addChild(s);
        frame();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(at(c.inside[i].x, c.inside[i].y), c.colours[i]) << "inside " << i;
            EXPECT_EQ(at(c.outside[i].x, c.outside[i].y), kBlack) << "outside " << i;
        }
        s->removeFromParent();
    }
}

TEST_F(RenderTest, ParentTransformsApplyToChildren) {
    Node* parent = Node::create();
    parent->setPosition(400, 400);
    parent->setScale(2.f);
    parent->setRotation(180.f);
    Sprite* child = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(10, 0);  // in the parent: x 10..20, y 0..10 → world x 360..380, y 380..400
    parent->addChild(child);
    scene->addChild(parent);
    frame();
    EXPECT_EQ(at(370.5f, 390.5f), kRed);
    EXPECT_EQ(at(421.f, 410.f), kBlack) << "not where it would be without the parent's rotation";
    EXPECT_EQ(at(381.f, 390.f), kBlack);
}

TEST_F(RenderTest, OpacityCascadesAndColourTintsOnlyTheNode) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    Sprite* tinted = Sprite::createWithTexture(solidTexture(10, 10, kWhite));
    tinted->setColor(Color3B(255, 0, 0));
    tinted->setPosition(100, 100);
    parent->addChild(tinted);
    Sprite* grandchild = Sprite::createWithTexture(solidTexture(10, 10, kWhite));
    grandchild->setPosition(25, 5);  // beside its parent, at world (120, 100)
    tinted->addChild(grandchild);
    scene->addChild(parent);
    frame();
    Color4B half = at(100.5f, 100.5f);
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(half.g, 0);
    EXPECT_EQ(half.b, 0);
    Color4B g = at(120.5f, 100.5f);
    EXPECT_NEAR(g.r, 128, 3) << "opacity multiplies down the tree";
    EXPECT_NEAR(g.g, 128, 3) << "the colour tint is not inherited";
}

TEST_F(RenderTest, DrawOrderIsGlobalZThenLocalZThenTreeOrder) {
    Node* left = Node::create();
    Node* right = Node::create();
    scene->addChild(left);
    scene->addChild(right);
    Sprite* red = Sprite::createWithTexture(solidTexture(40, 40, kRed));
    Sprite* blue = Sprite::createWithTexture(solidTexture(40, 40, kBlue));
    red->setPosition(200, 200);
    blue->setPosition(210, 210);
    left->addChild(red);
    right->addChild(blue);
    const Vec2 overlap(205.5f, 205.5f);

    frame();
    EXPECT_EQ(at(overlap.x, overlap.y), kBlue) << "later in the tree draws on top";

    left->setLocalZOrder(1);
    frame();
    EXPECT_EQ(at(overlap.x, overlap.y), kRed) << "higher local z among siblings draws on top";

    blue->setGlobalZOrder(1.f);
    frame();
    EXPECT_EQ(at(overlap.x, overlap.y), kBlue) << "global z beats the tree";

    // A child with negative local z draws before (under) its parent.
    Sprite* under = Sprite::createWithTexture(solidTexture(40, 40, kGreen));
    under->setPosition(30, 30);  // world 200..240, partly under the blue sprite (190..230)
    blue->addChild(under, -1);
    under->setGlobalZOrder(1.f);
    frame();
    EXPECT_EQ(at(220.5f, 220.5f), kBlue);
    EXPECT_EQ(at(235.5f, 235.5f), kGreen);
}

TEST_F(RenderTest, HiddenNodesDrawNothingAndClippingCutsChildren) {
    Sprite* hidden = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    hidden->setPosition(100, 100);
    hidden->setVisible(false);
    hidden->addChild(Sprite::createWithTexture(solidTexture(10, 10, kGreen)));
    scene->addChild(hidden);

    Node* window = Node::create();
    window->setContentSize(Size(50, 50));
    window->setPosition(300, 300);
    window->setClipsChildren(true);
    Sprite* big = Sprite::createWithTexture(solidTexture(100, 100, kBlue));
    big->setPosition(25, 25);  // overflows the 50 x 50 window by 25 on each side
    window->addChild(big);
    scene->addChild(window);

    Sprite* after = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    after->setPosition(290, 290);  // outside the window, drawn after it: not clipped
    scene->addChild(after);

    frame();
    EXPECT_EQ(at(100.5f, 100.5f), kBlack);
    EXPECT_EQ(at(95.5f, 95.5f), kBlack);
    EXPECT_EQ(at(325.5f, 325.5f), kBlue);
    EXPECT_EQ(at(301.f, 349.f), kBlue);
    EXPECT_EQ(at(351.f, 325.5f), kBlack) << "clipped on the right";
    EXPECT_EQ(at(325.5f, 299.f), kBlack) << "clipped below";
    EXPECT_EQ(at(290.5f, 290.5f), kRed);
}

TEST_F(RenderTest, TextureRectShowsPartOfTheTexture) {
    // Left half green, right half red; show only the right half.
    Texture2D* t = paintedTexture(20, 10, [](int x, int) { return x < 10 ? kGreen : kRed; });
    Sprite* s = Sprite::createWithTexture(t, Rect(10, 0, 10, 10));
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(100, 100);
    scene->addChild(s);
    frame();
    EXPECT_EQ(at(100.5f, 105.f), kRed);
    EXPECT_EQ(at(109.5f, 105.f), kRed);
    EXPECT_EQ(at(110.5f, 105.f), kBlack);
}

TEST_F(RenderTest, ViewScalesTheDesignIntoASmallerFrame) {
    // Half the pixels: every design point is half a pixel.
    auto small = sdl::OffscreenRenderer::create(384, 568);
    env.runtime().getView()->setFrameSize(384, 568);
    env.runtime().setRenderer(small.get());
    Sprite* s = Sprite::createWithTexture(solidTexture(40, 40, kRed));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(0, 0);  // the bottom-left 20 x 20 pixels
    scene->addChild(s);
    frame();
    EXPECT_EQ(small->getPixel(10, 567), kRed);
    EXPECT_EQ(small->getPixel(19, 548), kRed);
    EXPECT_EQ(small->getPixel(21, 567), kBlack);
    env.runtime().setRenderer(renderer.get());
}

TEST_F(RenderTest, UploadedCopiesAreDroppedWithTheirTextures) {
    Sprite* s = Sprite::createWithTexture(solidTexture(8, 8, kRed));
    scene->addChild(s);
    frame();
    EXPECT_EQ(renderer->getUploadedTextureCount(), 1u);
    s->removeFromParent();
    frame();  // the renderer is the texture's last holder now
    frame();
    EXPECT_EQ(renderer->getUploadedTextureCount(), 0u);
}

TEST_F(RenderTest, ChangedTexturePixelsAreUploadedAgain) {
    Texture2D* t = solidTexture(8, 8, kRed);
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(50, 50);
    scene->addChild(s);
    frame();
    EXPECT_EQ(at(50.5f, 50.5f), kRed);
    t->getBitmap().fill(Color4B(0, 0, 255, 255));
    t->markDirty();
    frame();
    EXPECT_EQ(at(50.5f, 50.5f), kBlue);
}

// Art files keep black in their transparent pixels; a picture drawn larger than it is, filtered,
// must still fade its edge in its own colour, not through a dark rim (the joints of ropes, where
// one piece's rounded end lies over the next, showed as dark arcs).
TEST_F(RenderTest, AnEnlargedPictureFadesItsEdgeInItsOwnColour) {
    Sprite* paper = Sprite::createWithTexture(solidTexture(200, 200, kWhite));
    paper->setPosition(400, 400);
    scene->addChild(paper);
    // Left half transparent black, right half opaque red; drawn three times its size.
    Sprite* s = Sprite::createWithTexture(
        artTexture("edge.png", 20, 20, [](int x, int) { return x < 10 ? Color4B(0, 0, 0, 0) : kRed; }));
    s->setPosition(400, 400);
    s->setScale(3.f);
    scene->addChild(s);
    frame();
    for (float x = 360.5f; x < 440.f; x += 1.f) {
        const Color4B c = at(x, 400.5f);
        EXPECT_GE(c.r, 250) << "at x " << x << ": " << c << " is darker than red over white";
        EXPECT_NEAR(c.g, c.b, 2) << "at x " << x << ": " << c;
    }
}

}  // namespace
}  // namespace rendertest
