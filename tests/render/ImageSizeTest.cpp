// Images larger than any art the game has (2048 pixels on a side) are refused where they are
// loaded, with one log line, before anything is decoded: a damaged package with a picture of
// gigabytes must neither abort the game (out of memory) nor hang it. Textures made in memory
// that large are drawn, but never copied at their drawn size.
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "engine/sdl/Image.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::ofstream& out, const char* type, const std::string& data) {
    std::string c;
    put32(c, static_cast<uint32_t>(data.size()));
    c += type;
    c += data;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(c.data() + 4), static_cast<uInt>(c.size() - 4));
    put32(c, static_cast<uint32_t>(crc));
    out.write(c.data(), static_cast<std::streamsize>(c.size()));
}

// A valid w x h RGBA PNG of one colour, written without ever holding its pixels: one row is
// deflated once, ending on a full flush (so it stands alone and can be repeated), and the
// compressed row is repeated h times; a final empty block and the checksum of all rows close
// the stream.
void writeGiantPng(const std::string& path, uint32_t w, uint32_t h) {
    std::string row(1 + static_cast<size_t>(w) * 4, '\0');  // filter "none", then the pixels
    for (size_t i = 1; i < row.size(); i += 4) row[i] = '\x30', row[i + 1] = '\x60', row[i + 3] = '\xFF';
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);  // raw deflate
    std::string packed(deflateBound(&z, static_cast<uLong>(row.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(row.data());
    z.avail_in = static_cast<uInt>(row.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    packed.resize(packed.size() - z.avail_out);
    deflateEnd(&z);
    const uLong rowSum = adler32(1L, reinterpret_cast<const Bytef*>(row.data()), static_cast<uInt>(row.size()));
    uLong sum = 1L;
    for (uint32_t y = 0; y < h; ++y) sum = adler32_combine(sum, rowSum, static_cast<z_off_t>(row.size()));

    std::string stream = "\x78\x01";
    for (uint32_t y = 0; y < h; ++y) stream += packed;
    stream += std::string("\x03\x00", 2);  // the final block: empty, fixed codes
    put32(stream, static_cast<uint32_t>(sum));
    std::string header;
    put32(header, w);
    put32(header, h);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter set, no interlace
    std::ofstream out(path, std::ios::binary);
    out.write("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", stream);
    chunk(out, "IEND", "");
}

TEST_F(RenderTest, ImagesLargerThanAnyArtAreRefusedWithOneLogLineAndNoDecoding) {
    struct Case {
        uint32_t w, h;
        bool loads;
    };
    // 12000 x 12000 ran the game out of memory in the shrunk copy; 30000 x 30000 hung it.
    const Case cases[] = {{2048, 16, true}, {16, 2048, true}, {2049, 16, false}, {16, 2049, false},
                          {12000, 12000, false}, {30000, 30000, false}};
    for (const Case& c : cases) {
        const std::string path = env.dataDir() + "giant-" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        SCOPED_TRACE(path);
        writeGiantPng(path, c.w, c.h);
        testenv::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        Texture2D* t = env.runtime().getTextureCache()->addImage(path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (c.loads) {
            ASSERT_TRUE(t);
            EXPECT_EQ(t->getPixelsWide(), static_cast<int>(c.w));
            EXPECT_EQ(t->getPixel(0, 0), Color4B(0x30, 0x60, 0, 0xFF)) << "the test writes real pictures";
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_EQ(t, nullptr);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find("more than 2048 on a side"), std::string::npos) << log.lines()[0];
            EXPECT_LT(seconds, 0.5) << "refused from the header, before decoding";
        }
        std::remove(path.c_str());
    }
}

// The package's pictures are PNG (and JPEG): a file of any other format named as a picture is
// refused from its first bytes, before any decoder sees it (a 24-byte PNM under a .png name
// declared 30000 x 30000 and was decoded to gigabytes).
TEST_F(RenderTest, PicturesOfAnyOtherFormatAreRefusedBeforeDecoding) {
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"pnm", "P6\n30000 30000\n255\n" + std::string(8, '\0')},
        {"pgm", "P5 30000 30000 255 " + std::string(8, '\0')},
        {"tiff", std::string("II*\0\x08\0\0\0", 8) + std::string(40, '\0')},
        {"svg", "<svg xmlns='http://www.w3.org/2000/svg' width='60000' height='60000'/>"},
        {"webp", std::string("RIFF\x24\0\0\0WEBPVP8L", 15) + std::string(30, '\0')},
        {"xpm", "/* XPM */ static char *x[] = {\"30000 30000 1 1\", \"a c #000\"};"},
        {"pcx", std::string("\x0a\x05\x01\x08\0\0\0\0\x2f\x75\x2f\x75", 12) + std::string(120, '\0')},
        {"gif", std::string("GIF89a\x10\0\x10\0", 10) + std::string(30, '\0')},
        {"bmp", std::string("BM", 2) + std::string(60, '\0')},
        {"short png", std::string("\x89PNG\r\n\x1a\n", 8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = env.dataDir() + "picture.png";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.bytes;
        testenv::LogCapture log;
        EXPECT_EQ(env.runtime().getTextureCache()->addImage(path), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("not a PNG or JPEG picture") || log.contains("does not say its size"))
            << log.lines()[0];
        std::remove(path.c_str());
    }
}

TEST_F(RenderTest, ATextureLargerThanAnyArtIsDrawnShrunkWithoutACopy) {
    Sprite* s = Sprite::createWithTexture(markedTexture(sdl::kMaxImageSide + 100, 8, kRed));
    s->setPosition(384, 300);
    s->setScale(0.25f);
    scene->addChild(s);
    frame();
    frame();
    EXPECT_EQ(at(384.5f, 300.5f), kRed);
    EXPECT_EQ(renderer->getPreparedCopyCount(), 0u);
}

}  // namespace
}  // namespace rendertest
