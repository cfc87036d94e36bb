// Text: the pixels a label draws fall inside the size it reports, and that size follows the text.
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/sdl/Fonts.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

struct Box {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;  // frame pixels, y down
    long lit = 0;
    double sumX = 0, sumY = 0;
    bool empty() const { return lit == 0; }
};

// Every pixel of the frame that is not the black background.
Box litPixels(const sdl::OffscreenRenderer& r, bool (*test)(const Color4B&) = nullptr) {
    Box b;
    for (int y = 0; y < r.getHeight(); ++y)
        for (int x = 0; x < r.getWidth(); ++x) {
            Color4B c = r.getPixel(x, y);
            bool on = test ? test(c) : (c.r | c.g | c.b) != 0;
            if (!on) continue;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
            b.sumX += x;
            b.sumY += y;
            ++b.lit;
        }
    return b;
}

// The node's content rectangle in frame pixels (the fixture's frame is 1:1 with y flipped).
Box contentBox(Node* n) {
    Rect r = n->getBoundingBox();
    Box b;
    b.minX = static_cast<int>(std::floor(r.getMinX()));
    b.maxX = static_cast<int>(std::ceil(r.getMaxX())) - 1;
    b.minY = 1136 - static_cast<int>(std::ceil(r.getMaxY()));
    b.maxY = 1136 - static_cast<int>(std::floor(r.getMinY())) - 1;
    return b;
}

void expectInside(const Box& lit, const Box& box) {
    ASSERT_FALSE(lit.empty()) << "the label drew nothing";
    EXPECT_GE(lit.minX, box.minX);
    EXPECT_LE(lit.maxX, box.maxX);
    EXPECT_GE(lit.minY, box.minY);
    EXPECT_LE(lit.maxY, box.maxY);
}

TEST_F(RenderTest, LabelPixelsFallInsideItsContentSize) {
    struct Case {
        const char* name;
        const char* text;
        int outline;
        Size dimensions;
    };
    const Case cases[] = {
        {"ascenders and descenders", "Hgjy|", 0, Size::ZERO},
        {"outlined", "Flows: 3", 4, Size::ZERO},
        {"two lines", "Level\ncompleted", 0, Size::ZERO},
        {"wrapped inside a fixed width", "a long line of words that cannot fit", 0, Size(200, 0)},
        {"a word wider than the box", "Wonderfully", 2, Size(90, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* l = Label::createWithSystemFont(c.text, "Arial", 40, c.dimensions);
        ASSERT_TRUE(l);
        if (c.outline) l->enableOutline(Color4B(255, 0, 0, 255), c.outline);
        l->setPosition(384, 568);
        scene->addChild(l);
        frame();
        Size s = l->getContentSize();
        EXPECT_GT(s.width, 10.f);
        EXPECT_GT(s.height, 20.f);
        if (c.dimensions.width > 0) {
            EXPECT_EQ(s.width, c.dimensions.width);
        }
        Box lit = litPixels(*renderer);
        expectInside(lit, contentBox(l));
        // Real glyph metrics: the ink fills most of the reported width (not a guessed size).
        EXPECT_GT(lit.maxX - lit.minX + 1, s.width * 0.6f);
        l->removeFromParent();
    }
}

TEST_F(RenderTest, LabelSizeFollowsTheText) {
    Label* l = Label::createWithSystemFont("Hello", "Arial", 30);
    ASSERT_TRUE(l);
    Size one = l->getContentSize();
    l->setString("Hello, world");
    EXPECT_GT(l->getContentSize().width, one.width) << "measured at once, before any drawing";
    l->setString("Hello\nHello");
    EXPECT_EQ(l->getContentSize().width, one.width);
    EXPECT_GT(l->getContentSize().height, one.height * 1.8f);
    l->enableOutline(Color4B::BLACK, 3);
    EXPECT_EQ(l->getContentSize().width, one.width + 6) << "the outline widens the text by its width each side";
    l->setDimensions(300, 120);
    EXPECT_EQ(l->getContentSize(), Size(300, 120));
    Node* asNode = l;
    EXPECT_EQ(asNode->getContentSize(), Size(300, 120)) << "the node's own size agrees";
    l->setString("");
    l->setDimensions(0, 0);
    EXPECT_EQ(l->getContentSize(), Size::ZERO);
    EXPECT_EQ(l->getTextTexture(), nullptr);
}

// A word wider than its box is broken between characters; a text that ends inside a multi-byte
// character (cut off, or not UTF-8 at all) must still be broken, not read past its end.
TEST_F(RenderTest, NarrowLabelBreaksTextEndingInsideACharacter) {
    for (const char* text : {"ab\xF0", "\xF0\x9F", "wide \xE2\x82", "\xC3"}) {
        Label* l = Label::createWithSystemFont(text, "Arial", 30, Size(4, 0));
        ASSERT_TRUE(l) << text;
        EXPECT_GT(l->getContentSize().height, 0.f) << text;
        EXPECT_EQ(l->getContentSize().width, 4.f) << text;
    }
}

TEST_F(RenderTest, LabelRendersOncePerChange) {
    Label* l = Label::createWithSystemFont("12", "Arial", 30);
    ASSERT_TRUE(l);
    Texture2D* first = l->getTextTexture();
    ASSERT_TRUE(first);
    scene->addChild(l);
    frame();
    frame();
    EXPECT_EQ(l->getTextTexture(), first) << "unchanged text is not rendered again";
    l->setString("12");
    EXPECT_EQ(l->getTextTexture(), first) << "setting the same text is no change";
    l->setString("13");
    EXPECT_NE(l->getTextTexture(), first);
}

TEST_F(RenderTest, LabelsOutliveClosedFonts) {
    // Closing every font (at shutdown, or between tests) must not leave a label with a dead font.
    Label* l = Label::createWithSystemFont("before", "Arial", 30);
    ASSERT_TRUE(l);
    l->setPosition(384, 568);
    scene->addChild(l);
    frame();
    sdl::closeAllFonts();
    l->setString("after");
    EXPECT_GT(l->getContentSize().width, 10.f);
    frame();
    EXPECT_FALSE(litPixels(*renderer).empty());
}

// A font file read ahead is the same font when a label first opens it; a file read ahead that is
// missing or no font leaves the label unmade, and closing every font waits for reads under way.
TEST_F(RenderTest, FontsReadAheadOpenAsThoseReadAtOnce) {
    Label* direct = Label::createWithSystemFont("Pack 3/150", "Arial", 28);
    ASSERT_TRUE(direct);
    const std::string font = direct->getTTFConfig().fontFilePath;  // a full path
    const std::string missing = ::testing::TempDir() + "no-such-font.ttf";
    const std::string notAFont = ::testing::TempDir() + "not-a-font.ttf";
    {
        std::ofstream out(notAFont, std::ios::binary);
        out << "these bytes are no font";
    }
    sdl::closeAllFonts();
    Label::prefetchFont(font);
    Label::prefetchFont(font);  // (under way already: nothing more)
    Label::prefetchFont(missing);
    Label::prefetchFont(notAFont);
    Label* ahead = Label::createWithTTF("Pack 3/150", font, 28);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->getContentSize(), direct->getContentSize());
    EXPECT_EQ(Label::createWithTTF("x", missing, 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", notAFont, 20), nullptr);
    sdl::closeAllFonts();
    Label::prefetchFont(font);
    sdl::closeAllFonts();  // with the read perhaps still under way
    EXPECT_TRUE(Label::createWithTTF("x", font, 20));
    std::remove(notAFont.c_str());
}

// Labels are drawn at the size they are shown, so a label that grows asks for a font at every
// size on the way: only the fonts used last stay open, and a label whose font was closed meanwhile
// still draws (it looks its font up again).
TEST_F(RenderTest, AGrowingLabelLeavesFewFontsOpen) {
    Label* still = Label::createWithSystemFont("still", "Arial", 30);
    ASSERT_TRUE(still);
    still->setPosition(384, 900);
    scene->addChild(still);
    Label* growing = Label::createWithSystemFont("growing", "Arial", 30);
    ASSERT_TRUE(growing);
    growing->setPosition(384, 400);
    scene->addChild(growing);
    for (int i = 1; i <= 160; ++i) {  // from a twentieth to eight times its size
        growing->setScale(0.05f * static_cast<float>(i));
        frame();
    }
    EXPECT_LE(sdl::openFontCount(), 32u);
    still->setString("still here");
    frame();
    EXPECT_GT(still->getContentSize().width, 10.f);
    EXPECT_FALSE(litPixels(*renderer).empty());
}

TEST_F(RenderTest, AlignmentPlacesTextInsideItsBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float expectX, expectY;  // where the ink's centre lies, as fractions of the box (y up)
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.03f, 0.9f},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 0.97f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h) * 3 + static_cast<int>(c.v));
        Label* l = Label::createWithSystemFont("ii", "Arial", 30, Size(400, 200), c.h, c.v);
        ASSERT_TRUE(l);
        l->setPosition(384, 568);  // box x 184..584, y 468..668
        scene->addChild(l);
        frame();
        Box lit = litPixels(*renderer);
        ASSERT_FALSE(lit.empty());
        expectInside(lit, contentBox(l));
        float fx = static_cast<float>(lit.sumX / lit.lit - 184) / 400.f;
        float fy = static_cast<float>(668 - lit.sumY / lit.lit) / 200.f;  // rows grow downward
        EXPECT_NEAR(fx, c.expectX, 0.05f);
        EXPECT_NEAR(fy, c.expectY, 0.07f);
        l->removeFromParent();
    }
}

TEST_F(RenderTest, LabelColourAndShadowAreDrawn) {
    Label* l = Label::createWithSystemFont("Steps", "Arial", 48);
    ASSERT_TRUE(l);
    l->setTextColor(Color4B(0, 255, 0, 255));
    l->enableShadow(Color4B(255, 0, 0, 255), Size(6, -6));
    l->setPosition(384, 568);
    scene->addChild(l);
    frame();
    Box green = litPixels(*renderer, [](const Color4B& c) { return c.g > 200 && c.r < 60; });
    Box red = litPixels(*renderer, [](const Color4B& c) { return c.r > 200 && c.g < 60; });
    ASSERT_FALSE(green.empty());
    ASSERT_FALSE(red.empty());
    expectInside(green, contentBox(l));
    EXPECT_GT(red.maxX, green.maxX) << "the shadow is offset to the right";
    EXPECT_GT(red.maxY, green.maxY) << "and downward";
}

// The picture of a label is its glyphs' coverage painted in its colours with straight-alpha
// "over", to the byte: here worked out in floats from the font's own glyph pictures, for a
// translucent shadow beneath an opaque and then a translucent text (every pixel kind: covered
// whole, partly, onto nothing and onto the shadow).
TEST_F(RenderTest, LabelPicturePaintsTheTextOverItsShadow) {
    auto over = [](Bitmap& dst, const GlyphCoverage& glyphs, int dx, int dy, const Color4B& c) {
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x) {
                const int tx = x + dx, ty = y + dy;
                const float a = glyphs.at(x, y) / 255.f * (c.a / 255.f);
                if (tx < 0 || ty < 0 || tx >= dst.width() || ty >= dst.height() || a <= 0.f) continue;
                const Color4B d = dst.pixel(tx, ty);
                const float da = d.a / 255.f, oa = a + da * (1.f - a);
                auto mix = [&](uint8_t v, uint8_t dv) {
                    return static_cast<uint8_t>(std::lround((v * a + dv * da * (1.f - a)) / oa));
                };
                dst.setPixel(tx, ty, Color4B(mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b),
                                             static_cast<uint8_t>(std::lround(oa * 255.f))));
            }
    };
    const Color4B shadow(200, 20, 40, 120);
    for (const Color4B& text : {Color4B(30, 240, 90, 255), Color4B(30, 240, 90, 170)}) {
        Label* l = Label::createWithSystemFont("Flows 3/7", "Arial", 40, Size::ZERO, TextHAlignment::LEFT,
                                               TextVAlignment::TOP);
        ASSERT_TRUE(l);
        l->setTextColor(text);
        l->enableShadow(shadow, Size(3, -2));
        Texture2D* picture = l->getTextTexture();
        ASSERT_TRUE(picture);
        Font* font = Backend::get()->openFont(Files::getInstance()->fullPathForFilename(l->getTTFConfig().fontFilePath),
                                              40.f, 0);
        ASSERT_TRUE(font);
        const GlyphCoverage glyphs = font->render("Flows 3/7");
        ASSERT_FALSE(glyphs.empty());
        Bitmap expected(picture->getPixelsWide(), picture->getPixelsHigh());
        over(expected, glyphs, 3, 2, shadow);  // the shadow 3 right and 2 down, the text at the corner
        over(expected, glyphs, 0, 0, text);
        const Bitmap& made = picture->getBitmap();
        ASSERT_EQ(made.width(), expected.width());
        ASSERT_EQ(made.height(), expected.height());
        int differing = 0, partlyCovered = 0;
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x) {
                differing += !(made.pixel(x, y) == expected.pixel(x, y));
                partlyCovered += expected.pixel(x, y).a > 0 && expected.pixel(x, y).a < 255;
            }
        EXPECT_EQ(differing, 0) << "text alpha " << int(text.a);
        EXPECT_GT(partlyCovered, 100) << "the blend itself is exercised";
    }
}

TEST_F(RenderTest, LabelFontsResolve) {
    EXPECT_EQ(Label::createWithTTF("x", "fonts/no-such-font.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", "", 20), nullptr);
    Label* sys = Label::createWithSystemFont("x", "Arial", 20);
    ASSERT_TRUE(sys);
    EXPECT_TRUE(sys->isSystemFont());
    if (Files::getInstance()->isFileExist("fonts/DejaVuSans.ttf")) {
        EXPECT_EQ(sys->getTTFConfig().fontFilePath, Files::getInstance()->fullPathForFilename("fonts/DejaVuSans.ttf"))
            << "system fonts are the package's bundled font";
    }
    // A TTF label in the same file as the system font has the same metrics.
    Label* ttf = Label::createWithTTF("Same", sys->getTTFConfig().fontFilePath, 20);
    ASSERT_TRUE(ttf);
    sys->setString("Same");
    EXPECT_EQ(ttf->getContentSize(), sys->getContentSize());
    EXPECT_EQ(ttf->getTextColor(), Color4B::WHITE);
    EXPECT_FALSE(ttf->isSystemFont());
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// The arms of a letter down one column of the frame, between rows y0 and y1 (frame pixels, y
// down): runs of lit pixels, each with its brightest pixel, and the pixels that are neither
// background nor full text (the soft edges).
struct Column {
    std::vector<int> peaks;
    int soft = 0;
};
Column column(const sdl::OffscreenRenderer& r, int x, int y0, int y1) {
    Column c;
    bool inRun = false;
    for (int y = y0; y <= y1; ++y) {
        const int g = r.getPixel(x, y).g;
        if (g > 8 && g < 247) ++c.soft;
        if (g > 40 && !inRun) c.peaks.push_back(0);
        inRun = g > 40;
        if (inRun) c.peaks.back() = std::max(c.peaks.back(), g);
    }
    return c;
}

// Text is drawn from glyphs made at the size it is shown. A 24-point "E" shown at three eighths
// keeps three crisp arms (its 24-point picture shrunk that far smears the top and bottom arms
// over two rows at half brightness, and a renderer that samples instead of averaging drops the
// middle one: "E" reads "F"); text shown three times larger has the soft edge of one pixel that
// glyphs of that size have, not the three-pixel steps of an enlarged small picture.
TEST_F(RenderTest, TextIsDrawnAtTheSizeItIsShown) {
    for (float shown : {0.375f, 3.f}) {
        SCOPED_TRACE(shown);
        Label* l = Label::createWithTTF("E", "fonts/DejaVuSans.ttf", 24);
        ASSERT_TRUE(l);
        l->setAnchorPoint(Vec2(0, 0));
        l->setPosition(100, 600);
        l->setScale(shown);
        scene->addChild(l);
        frame();
        EXPECT_FLOAT_EQ(l->getRenderScale(), shown);
        ASSERT_TRUE(l->getTextTexture());
        EXPECT_NEAR(l->getTextTexture()->getPixelsHigh(), l->getContentSize().height * shown, 2.f);
        // Down the E's right half, from above its top arm to below its foot.
        const Rect box = l->getBoundingBox();
        const Column c = column(*renderer, static_cast<int>(box.getMinX() + box.size.width * 0.6f),
                                1136 - static_cast<int>(box.getMaxY()), 1136 - static_cast<int>(box.getMinY()));
        ASSERT_EQ(c.peaks.size(), 3u);
        for (int peak : c.peaks) EXPECT_GE(peak, 160) << "a faint arm";
        EXPECT_LE(c.soft, 2 * 3) << "soft edges wider than a pixel";
        l->removeFromParent();
    }
}

// A label pulsing by a few per cent (a pressed or breathing button's text) keeps its picture;
// one shown a fifth larger is drawn again at its new size.
TEST_F(RenderTest, TextIsDrawnAgainOnlyWhenItsShownSizeChangesMuch) {
    Label* l = Label::createWithTTF("Next level", "fonts/DejaVuSans.ttf", 30);
    ASSERT_TRUE(l);
    l->setPosition(384, 568);
    scene->addChild(l);
    frame();
    Texture2D* first = l->getTextTexture();
    for (float s : {0.95f, 1.05f, 1.f}) {
        l->setScale(s);
        frame();
        EXPECT_EQ(l->getTextTexture(), first) << s;
    }
    l->setScale(1.2f);
    frame();
    EXPECT_NE(l->getTextTexture(), first);
    EXPECT_NEAR(l->getRenderScale(), 1.2f, 1.f / 64);
}

}  // namespace
}  // namespace rendertest
