#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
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

TEST_F(EngineTest, WritablePathIsCreatedAndEndsWithASlash) {
    Files* f = Files::getInstance();
    f->setWritablePath(env.dataDir() + "deep/er");
    EXPECT_EQ(f->getWritablePath(), env.dataDir() + "deep/er/");
    EXPECT_TRUE(std::filesystem::is_directory(env.dataDir() + "deep/er"));
}
