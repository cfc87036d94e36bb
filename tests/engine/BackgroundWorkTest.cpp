#include <SDL_image.h>

#include <dirent.h>

#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using testenv::EngineTest;

namespace {

size_t threadCount() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

std::string writePng(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// Puts threads back on for the next test, whatever this one did.
struct InlineWork {
    InlineWork() { BackgroundWork::setOnThreads(false); }
    ~InlineWork() { BackgroundWork::setOnThreads(true); }
};

}  // namespace

// A build without threads hangs when the engine waits for a thread that never runs: with
// background work inline, fonts, images and the store's fold start none, and each piece of
// work is still done where it is needed (the font opens, the image loads, the log stays short).
TEST_F(EngineTest, BackgroundWorkInlineStartsNoThreadAndLosesNoWork) {
    InlineWork inlineWork;
    const std::string picture = writePng(env.dataDir() + "inline.png");
    const std::string storePath = env.dataDir() + "store.sqlite";
    ASSERT_TRUE(Store::getInstance()->open(storePath));
    const size_t before = threadCount();

    Label::prefetchFont("fonts/DejaVuSans.ttf");
    TextureCache* cache = env.runtime().getTextureCache();
    cache->preloadImages({picture});
    EXPECT_EQ(cache->getPreloadedCount(), 0u) << "nothing is decoded ahead";
    const std::string text(3000, 'q');
    uintmax_t longest = 0;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(Store::getInstance()->setStringForKey("k" + std::to_string(i % 50), text + std::to_string(i)));
        longest = std::max(longest, std::filesystem::file_size(storePath + "-wal"));
    }
    EXPECT_EQ(threadCount(), before) << "a thread was started";

    // Unfolded, the log would hold every write (about 8 MB); no pause was needed for the fold.
    EXPECT_LT(longest, 3u << 20) << "the log was not folded inline";
    EXPECT_TRUE(Label::createWithTTF("Aa", "fonts/DejaVuSans.ttf", 24));
    Texture2D* t = cache->addImage(picture);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixel(3, 3), Color4B(0, 200, 0, 255));
    EXPECT_EQ(Store::getInstance()->getStringForKey("k49"), text + "1999");
}

// Threads come back when allowed again, in a build that has them (the native one does).
TEST(BackgroundWorkTest, ThreadsAreUsedWhereTheBuildHasThem) {
    EXPECT_TRUE(BackgroundWork::buildHasThreads());
    BackgroundWork::setOnThreads(false);
    EXPECT_FALSE(BackgroundWork::onThreads());
    BackgroundWork::setOnThreads(true);
    EXPECT_TRUE(BackgroundWork::onThreads());
}

// A task runs on a thread of its own where threads are allowed; without them its work waits for
// the first done() and runs there, on the asking thread, and a task dropped before then never
// runs its work.
TEST(BackgroundWorkTest, ATaskRunsOnItsThreadOrDeferredToTheFirstQuestion) {
    const std::thread::id caller = std::this_thread::get_id();
    {
        std::thread::id ranOn;
        BackgroundTask task([&ranOn] { ranOn = std::this_thread::get_id(); });
        EXPECT_TRUE(task.onThread());
        while (!task.done()) std::this_thread::yield();
        EXPECT_NE(ranOn, caller);
    }

    InlineWork inlineWork;
    const size_t before = threadCount();
    int runs = 0;
    std::thread::id ranOn;
    {
        BackgroundTask task([&] { ++runs, ranOn = std::this_thread::get_id(); });
        EXPECT_FALSE(task.onThread());
        EXPECT_EQ(threadCount(), before) << "a thread was started";
        EXPECT_EQ(runs, 0) << "the work ran in the frame that started it";
        EXPECT_TRUE(task.done());
        EXPECT_TRUE(task.done());
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ranOn, caller);
    }
    { BackgroundTask dropped([&runs] { ++runs; }); }
    EXPECT_EQ(runs, 1) << "work dropped before it was asked for ran";
}

// A host whose files live in memory writes them out after a change: it is told of every
// commit, one call for sets made together.
TEST_F(EngineTest, StoreTellsItsListenerOfEveryCommit) {
    int commits = 0;
    Store::setCommitListener([&commits] { ++commits; });
    Store* s = Store::getInstance();
    ASSERT_TRUE(s->open(env.dataDir() + "store.sqlite"));
    const int afterOpen = commits;
    EXPECT_TRUE(s->setIntegerForKey("diamonds", 4));
    EXPECT_TRUE(s->setBoolForKey("__sett__sound", false));
    EXPECT_EQ(commits - afterOpen, 2);
    EXPECT_TRUE(s->commitTogether([s] {
        s->setStringForKey("lvl_wld_progress_w", "1,2");
        s->setStringForKey("lvl_wld_w", "3");
    }));
    EXPECT_EQ(commits - afterOpen, 3);
    s->getIntegerForKey("diamonds");
    EXPECT_EQ(commits - afterOpen, 3) << "a read is no commit";
    Store::setCommitListener({});
    EXPECT_TRUE(s->setIntegerForKey("diamonds", 5));
    EXPECT_EQ(commits - afterOpen, 3);
}
