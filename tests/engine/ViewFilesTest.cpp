#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/Engine.h"
#include "engine/sdl/PackageFiles.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using testenv::EngineTest;

// No border: the design area is scaled uniformly until it fills the frame; the overflow is
// cropped evenly, so the visible area is centred in the design area.
TEST(ViewTest, NoBorderFillsTheFrameAndCropsTheOverflow) {
    struct Row {
        Size frame, design;
        float scale;
        Size visible;
        Vec2 origin;
    } rows[] = {
        {{768, 1136}, {768, 1136}, 1.f, {768, 1136}, {0, 0}},
        {{384, 568}, {768, 1136}, 0.5f, {768, 1136}, {0, 0}},
        {{1080, 1920}, {768, 1136}, 1920.f / 1136.f, {1080 * 1136.f / 1920.f, 1136}, {(768 - 1080 * 1136.f / 1920.f) / 2, 0}},
        {{1536, 1136}, {768, 1136}, 2.f, {768, 568}, {0, 284}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.frame.width << "x" << r.frame.height);
        View v(r.frame);
        v.setDesignResolutionSize(r.design.width, r.design.height, ResolutionPolicy::NO_BORDER);
        EXPECT_FLOAT_EQ(v.getScaleX(), r.scale);
        EXPECT_FLOAT_EQ(v.getScaleY(), r.scale);
        EXPECT_NEAR(v.getVisibleSize().width, r.visible.width, 1e-3f);
        EXPECT_NEAR(v.getVisibleSize().height, r.visible.height, 1e-3f);
        EXPECT_NEAR(v.getVisibleOrigin().x, r.origin.x, 1e-3f);
        EXPECT_NEAR(v.getVisibleOrigin().y, r.origin.y, 1e-3f);
        // The frame's top-left pixel is the visible area's top-left point; its bottom-right the
        // visible area's bottom-right.
        const Vec2 topLeft = v.frameToWorld(Vec2(0, 0));
        EXPECT_NEAR(topLeft.x, r.origin.x, 1e-3f);
        EXPECT_NEAR(topLeft.y, r.origin.y + r.visible.height, 1e-2f);
        const Vec2 bottomRight = v.frameToWorld(Vec2(r.frame.width, r.frame.height));
        EXPECT_NEAR(bottomRight.x, r.origin.x + r.visible.width, 1e-2f);
        EXPECT_NEAR(bottomRight.y, r.origin.y, 1e-3f);
        const Vec2 p(123.f, 456.f);
        EXPECT_NEAR(v.worldToFrame(v.frameToWorld(p)).x, p.x, 1e-3f);
        EXPECT_NEAR(v.worldToFrame(v.frameToWorld(p)).y, p.y, 1e-3f);
    }
}

// With a content scale factor f the world is design points times f: the visible area times f
// fills the frame, and a touch at a frame corner lands on that corner of the world. (The game
// lays out its screens in the visible size times f; a small phone's frame takes f = 0.42.)
TEST(ViewTest, TheContentScaleFactorSizesTheWorldThatFillsTheFrame) {
    struct Row {
        Size frame, design;
        float f;
    } rows[] = {
        {{320, 480}, {757.3333f, 1136}, 480.f / 1136.f},
        {{240, 320}, {768, 1024}, 320.f / 768.f},
        {{1080, 2340}, {524.3077f, 1136}, 1.f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.frame.width << "x" << r.frame.height);
        View v(r.frame);
        v.setDesignResolutionSize(r.design.width, r.design.height, ResolutionPolicy::NO_BORDER);
        v.setContentScaleFactor(r.f);
        const Rect world = v.getVisibleWorldRect();
        EXPECT_NEAR(world.size.width, v.getVisibleSize().width * r.f, 1e-2f);
        EXPECT_NEAR(world.size.height, v.getVisibleSize().height * r.f, 1e-2f);
        const Vec2 topLeft = v.frameToWorld(Vec2(0, 0)), bottomRight = v.frameToWorld(Vec2(r.frame.width, r.frame.height));
        EXPECT_NEAR(topLeft.x, world.getMinX(), 1e-2f);
        EXPECT_NEAR(topLeft.y, world.getMaxY(), 1e-2f);
        EXPECT_NEAR(bottomRight.x, world.getMaxX(), 1e-2f);
        EXPECT_NEAR(bottomRight.y, world.getMinY(), 1e-2f);
        const Vec2 p(17.f, 29.f);
        EXPECT_NEAR(v.frameToWorld(v.worldToFrame(p)).x, p.x, 1e-3f);
        EXPECT_NEAR(v.frameToWorld(v.worldToFrame(p)).y, p.y, 1e-3f);
    }
    // A factor that is not a positive number changes nothing.
    View v(Size(320, 480));
    for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) v.setContentScaleFactor(bad);
    EXPECT_FLOAT_EQ(v.getContentScaleFactor(), 1.f);
}

TEST(ViewTest, ContextAttributesAreKept) {
    ContextAttrs defaults = View::getContextAttrs();
    EXPECT_EQ(defaults.redBits, 8);
    EXPECT_EQ(defaults.depthBits, 24);
    EXPECT_EQ(defaults.stencilBits, 8);
    EXPECT_EQ(defaults.multisamplingCount, 0);
    ContextAttrs other = defaults;
    other.depthBits = 16;
    View::setContextAttrs(other);
    EXPECT_EQ(View::getContextAttrs().depthBits, 16);
    View::setContextAttrs(defaults);
}

TEST(ApplicationTest, TheInstanceIsTheLiveOne) {
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(EngineTest, FilesReadFromThePackageRoot) {
    Files* f = Files::getInstance();
    f->setPackageRoot(env.dataDir() + "pkg");
    std::filesystem::create_directories(env.dataDir() + "pkg/sub");
    {
        std::ofstream(env.dataDir() + "pkg/sub/a.txt", std::ios::binary) << std::string("line\n\0bin", 9);
    }
    EXPECT_EQ(f->fullPathForFilename("sub/a.txt"), env.dataDir() + "pkg/sub/a.txt");
    EXPECT_EQ(f->fullPathForFilename("/abs/x"), "/abs/x");
    EXPECT_TRUE(f->isFileExist("sub/a.txt"));
    EXPECT_FALSE(f->isFileExist("sub")) << "a folder is not a file";
    EXPECT_FALSE(f->isFileExist("missing.txt"));
    EXPECT_EQ(f->getStringFromFile("sub/a.txt"), std::string("line\n\0bin", 9));
    EXPECT_EQ(f->getDataFromFile("sub/a.txt").size(), 9u);
    EXPECT_EQ(f->getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(f->getDataFromFile("sub").empty());
    EXPECT_EQ(f->getStringFromFile(""), "");
}

// A package with the root "" is the platform's own (an Android app's assets): its package paths
// go to the package source, absolute paths are still the file system's, and with no source
// nothing reads (quietly).
TEST_F(EngineTest, AnEmptyRootReadsPackagePathsThroughThePackageSource) {
    struct Served : PackageSource {
        bool read(const std::string& path, std::vector<uint8_t>& out) const override {
            if (path != "ui/a.png") return false;
            out = {'p', 'n', 'g'};
            return true;
        }
        bool isFile(const std::string& path) const override { return path == "ui/a.png"; }
        std::vector<std::string> list(const std::string& dir) const override {
            return dir == "ui" ? std::vector<std::string>{"b.png", "a.png"} : std::vector<std::string>{};
        }
    } served;
    Files* f = Files::getInstance();
    const PackageSource* installed = f->getPackageSource();
    {
        std::ofstream(env.dataDir() + "own.txt") << "own";
    }
    f->setPackageRoot("");
    f->setPackageSource(&served);
    EXPECT_EQ(f->fullPathForFilename("ui/a.png"), "ui/a.png");
    EXPECT_EQ(f->getStringFromFile("ui/a.png"), "png");
    EXPECT_TRUE(f->isFileExist(f->fullPathForFilename("ui/a.png")));
    EXPECT_FALSE(f->isFileExist("ui/missing.png"));
    EXPECT_EQ(f->getStringFromFile("ui/missing.png"), "");
    EXPECT_EQ(f->listFiles("ui"), (std::vector<std::string>{"ui/a.png", "ui/b.png"}));
    EXPECT_EQ(f->getStringFromFile(env.dataDir() + "own.txt"), "own") << "an absolute path is a file";
    f->setPackageSource(nullptr);
    EXPECT_EQ(f->getStringFromFile("ui/a.png"), "");
    EXPECT_FALSE(f->isFileExist("ui/a.png"));
    EXPECT_TRUE(f->listFiles("ui").empty());
    f->setPackageSource(installed);
}

// SDL's file access as the package source: files (an empty one too) read whole, a folder (which
// some systems open as a file that reads nothing) and a missing file are no files, and a
// relative path is found where SDL looks for it (off a phone: the working folder).
TEST_F(EngineTest, SdlFileAccessReadsFilesAndNeitherFoldersNorMissingOnes) {
    const std::string dir = env.dataDir();
    std::filesystem::create_directories(dir + "sub");
    const std::string text("line\n\0bin", 9);
    std::ofstream(dir + "a.txt", std::ios::binary) << text;
    std::ofstream(dir + "empty.txt", std::ios::binary).flush();
    const PackageSource& sdl = sdl::packageFiles();
    struct Row {
        std::string path;
        bool file;
        std::string bytes;
    } rows[] = {
        {dir + "a.txt", true, text}, {dir + "empty.txt", true, ""}, {dir + "sub", false, ""},
        {dir + "missing.txt", false, ""}, {"", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        std::vector<uint8_t> out{1, 2};
        EXPECT_EQ(sdl.isFile(r.path), r.file);
        EXPECT_EQ(sdl.read(r.path, out), r.file);
        EXPECT_EQ(std::string(out.begin(), out.end()), r.bytes);
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::vector<uint8_t> out;
    EXPECT_TRUE(sdl.read("a.txt", out));
    EXPECT_TRUE(sdl.isFile("a.txt"));
    EXPECT_TRUE(sdl.list("").empty()) << "SDL cannot list the package";
    std::filesystem::current_path(before);
    EXPECT_EQ(out.size(), text.size());
}

TEST_F(EngineTest, WritablePathIsCreatedAndEndsWithASlash) {
    Files* f = Files::getInstance();
    f->setWritablePath(env.dataDir() + "deep/er");
    EXPECT_EQ(f->getWritablePath(), env.dataDir() + "deep/er/");
    EXPECT_TRUE(std::filesystem::is_directory(env.dataDir() + "deep/er"));
}

// Paths from outside (the configuration, a slug) must stay inside the package.
TEST(FilesTest, APackagePathIsRelativeAndNeverClimbsOut) {
    const struct {
        std::string path;
        bool inside;
    } rows[] = {
        {"ui/a.png", true},           {"flow/x..y.png", true}, {"fonts/DejaVuSans.ttf", true},
        {"", false},                  {"/etc/shadow", false},  {"../../../../etc/passwd", false},
        {"ui/../../x", false},        {"ui/..", false},        {"..", false},
        {"ui\\..\\..\\x", false},     {std::string("ui/a.png\0/../x", 14), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(Files::isPackagePath(row.path), row.inside);
    }
}

// A file the game writes replaces what has the name, never writing through a link planted there.
TEST_F(EngineTest, AReplacingWriteNeverFollowsALinkPlacedUnderTheName) {
    namespace fs = std::filesystem;
    const std::string dir = env.dataDir();
    std::ofstream(dir + "elsewhere.txt") << "keep";
    fs::create_symlink(dir + "elsewhere.txt", dir + "out.txt");
    ASSERT_TRUE(Files::writeFileReplacing(dir + "out.txt", "new", 3));
    EXPECT_FALSE(fs::is_symlink(dir + "out.txt"));
    std::ifstream written(dir + "out.txt"), other(dir + "elsewhere.txt");
    std::string a, b;
    written >> a;
    other >> b;
    EXPECT_EQ(a, "new");
    EXPECT_EQ(b, "keep");
    // Nothing is left beside it, and a folder that cannot be written is a plain failure.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.path().filename().string()[0] == '.';
    EXPECT_EQ(files, 0u);
    EXPECT_FALSE(Files::writeFileReplacing(dir + "no/such/folder/x.txt", "x", 1));
}

// Every file is read whole with a bound by its kind: a larger one is refused with a log line,
// from the package folder and through SDL's file access alike.
TEST_F(EngineTest, AFileLargerThanItsKindsBoundIsRefusedAndLogged) {
    const std::string dir = env.dataDir();
    std::ofstream(dir + "big.txt", std::ios::binary) << std::string(4096, 'x');
    Files* f = Files::getInstance();
    {
        testenv::LogCapture log;
        EXPECT_EQ(f->getDataFromFile(dir + "big.txt", 4096).size(), 4096u);
        EXPECT_TRUE(f->getDataFromFile(dir + "big.txt", 4095).empty());
        EXPECT_TRUE(f->getStringFromFile(dir + "big.txt", 100).empty());
        EXPECT_EQ(log.lines().size(), 2u);
        EXPECT_TRUE(log.contains("big.txt is larger than 4095 bytes"));
    }
    std::vector<uint8_t> out;
    bool tooLarge = false;
    EXPECT_FALSE(sdl::packageFiles().readAtMost(dir + "big.txt", out, 1000, tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(sdl::packageFiles().readAtMost(dir + "big.txt", out, 5000, tooLarge));
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(out.size(), 4096u);
}
