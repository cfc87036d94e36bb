// Images from files, the texture cache, and filled polygons.
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// Writes a w x h PNG of one colour into `dir` and returns its full path.
std::string writePng(const std::string& dir, const std::string& name, int w, int h, Color4B c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    std::string path = dir + name;
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
}

TEST_F(RenderTest, TextureCacheSharesOneTexturePerPath) {
    std::string path = writePng(env.dataDir(), "cell.png", 12, 8, kGreen);
    TextureCache* cache = env.runtime().getTextureCache();
    Texture2D* a = cache->addImage(path);
    ASSERT_TRUE(a);
    EXPECT_EQ(cache->addImage(path), a);
    EXPECT_EQ(a->getContentSize(), Size(12, 8));
    EXPECT_EQ(a->getPixel(3, 3), kGreen);

    Sprite* s = Sprite::create(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getTexture(), a);
    EXPECT_EQ(s->getContentSize(), Size(12, 8));
    s->setPosition(100, 100);
    scene->addChild(s);

    cache->removeAllTextures();
    EXPECT_EQ(cache->size(), 0u);
    frame();
    EXPECT_EQ(at(100.5f, 100.5f), kGreen) << "the sprite keeps the texture it holds";
    Texture2D* b = cache->addImage(path);
    EXPECT_NE(b, nullptr);
}

// Emptying the cache (every screen does when it goes) keeps the decoded images within a bound:
// a path asked for again comes back as the same texture without its file being read (the files
// are gone), the least recently dropped go first when the bound is reached, and
// removeKeptImages lets go of the rest.
TEST_F(RenderTest, AnEmptiedCacheKeepsDecodedImagesWithinABound) {
    TextureCache* cache = env.runtime().getTextureCache();
    const std::string a = writePng(env.dataDir(), "a.png", 16, 16, kRed);
    const std::string b = writePng(env.dataDir(), "b.png", 16, 16, kGreen);
    const std::string c = writePng(env.dataDir(), "c.png", 16, 16, kBlue);
    const size_t bytes = 16 * 16 * 4;
    Texture2D* ta = cache->addImage(a);
    ASSERT_TRUE(ta);
    ASSERT_TRUE(cache->addImage(b));
    cache->removeAllTextures();
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(cache->getTextureForKey(a), nullptr) << "kept images are not in the cache";
    EXPECT_EQ(cache->getKeptBytes(), 2 * bytes);
    std::remove(a.c_str());
    std::remove(b.c_str());
    EXPECT_EQ(cache->addImage(a), ta) << "taken back without reading the file";
    EXPECT_EQ(ta->getPixel(3, 3), kRed);
    EXPECT_EQ(cache->getKeptCount(), 1u);

    ASSERT_TRUE(cache->addImage(c));
    cache->setKeptBytesLimit(2 * bytes);
    cache->removeAllTextures();  // kept, oldest first: b, then a and c
    EXPECT_EQ(cache->getKeptCount(), 2u);
    EXPECT_EQ(cache->addImage(b), nullptr) << "b was dropped first, and its file is gone";
    cache->removeKeptImages();
    EXPECT_EQ(cache->getKeptCount(), 0u);
    EXPECT_EQ(cache->getKeptBytes(), 0u);
    EXPECT_EQ(cache->addImage(a), nullptr);
    cache->setKeptBytesLimit(32u << 20);
}

// Images decoded ahead on the worker are what addImage returns afterwards (their files are gone
// by then); one the worker cannot decode is left to addImage, which says why in one log line;
// removeKeptImages lets go of the rest.
TEST_F(RenderTest, PreloadedImagesAreTakenWithoutReadingTheirFiles) {
    TextureCache* cache = env.runtime().getTextureCache();
    const std::string a = writePng(env.dataDir(), "pa.png", 8, 8, kRed);
    const std::string b = writePng(env.dataDir(), "pb.png", 8, 8, kGreen);
    const std::string c = writePng(env.dataDir(), "pc.png", 8, 8, kBlue);
    const std::string broken = env.dataDir() + "broken.png";
    std::ofstream(broken) << "not a picture";
    cache->preloadImages({a, b, broken, c, a, env.dataDir() + "missing.png"});
    for (int i = 0; i < 500 && cache->getPreloadedCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(cache->getPreloadedCount(), 3u) << "the three pictures, each once";
    for (const std::string& f : {a, b, c}) std::remove(f.c_str());
    Texture2D* ta = cache->addImage(a);
    ASSERT_TRUE(ta);
    EXPECT_EQ(ta->getPixel(2, 2), kRed);
    EXPECT_EQ(ta->getPath(), a);
    EXPECT_EQ(cache->addImage(a), ta) << "cached from then on";
    EXPECT_EQ(cache->getPreloadedCount(), 2u);
    {
        testenv::LogCapture log;
        EXPECT_EQ(cache->addImage(broken), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    cache->removeKeptImages();
    EXPECT_EQ(cache->getPreloadedCount(), 0u);
    EXPECT_EQ(cache->addImage(b), nullptr) << "let go of, and its file is gone";
}

TEST_F(RenderTest, UnloadableImagesGiveNothing) {
    std::string notAnImage = env.dataDir() + "broken.png";
    std::ofstream(notAnImage) << "this is not a picture";
    std::string emptyFile = env.dataDir() + "empty.png";
    std::ofstream(emptyFile).flush();
    for (const std::string& path : {std::string("no/such/file.png"), notAnImage, emptyFile, std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(env.runtime().getTextureCache()->addImage(path), nullptr);
        EXPECT_EQ(Sprite::create(path), nullptr);
    }
    EXPECT_EQ(env.runtime().getTextureCache()->size(), 0u) << "failures are not cached";
}

TEST_F(RenderTest, SpriteSwitchesTextures) {
    Sprite* s = Sprite::create();
    ASSERT_TRUE(s);
    s->setPosition(100, 100);
    scene->addChild(s);
    frame();  // an empty sprite draws nothing and does not fail
    EXPECT_EQ(at(100.5f, 100.5f), kBlack);
    s->setTexture(solidTexture(10, 10, kRed));
    EXPECT_EQ(s->getContentSize(), Size(10, 10)) << "an empty sprite takes the whole new texture";
    frame();
    EXPECT_EQ(at(100.5f, 100.5f), kRed);
    s->setTexture(solidTexture(30, 30, kBlue));
    EXPECT_EQ(s->getContentSize(), Size(10, 10)) << "setTexture keeps the rectangle";
    frame();
    EXPECT_EQ(at(100.5f, 100.5f), kBlue);
}

TEST_F(RenderTest, DrawNodeFillsPolygonsAndBorders) {
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(100, 100), Vec2(200, 150), Color4F(1, 0, 0, 1));
    Vec2 tri[3] = {Vec2(300, 100), Vec2(400, 100), Vec2(350, 200)};
    d->drawPolygon(tri, 3, Color4F(0, 0, 1, 1), 4.f, Color4F(0, 1, 0, 1));
    d->drawSolidRect(Vec2(500, 100), Vec2(600, 200), Color4F(1, 1, 1, 0));  // transparent
    d->setPosition(0, 10);
    scene->addChild(d);
    frame();
    EXPECT_EQ(at(150.5f, 135.5f), kRed);
    EXPECT_EQ(at(150.5f, 165.5f), kBlack);
    EXPECT_EQ(at(350.5f, 150.5f), kBlue);
    EXPECT_EQ(at(350.5f, 110.5f), kGreen) << "the border runs along the bottom edge";
    EXPECT_EQ(at(550.5f, 150.5f), kBlack);
    d->clear();
    frame();
    EXPECT_EQ(at(150.5f, 135.5f), kBlack);
}

}  // namespace
}  // namespace rendertest
