// The run loop both hosts share, with the whole game in it: SDL's phone life-cycle events, the
// back key and the window's own events are pushed into SDL's queue, and the real loop reads
// them on its next frames (a window of SDL's dummy video driver: no display needed).
#include <SDL.h>

#include <filesystem>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/Store.h"
#include "engine/sdl/WindowLoop.h"
#include "screens/GameLayer.h"
#include "screens/HomeLayer.h"
#include "screens/ScreenSupport.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/ZoomView.h"

namespace {

class RunLoopTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        window = SDL_CreateWindow("run loop", 0, 0, 384, 568, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = engine::sdl::WindowRenderer::create(window);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        int pw = 0, ph = 0;
        renderer->getOutputSize(&pw, &ph);
        env.runtime().setView(std::make_unique<engine::View>(engine::Size(float(pw), float(ph))));
        env.runtime().setRenderer(renderer.get());
        app = std::make_unique<AppDelegate>(&HomeLayer::createScene, &screens::goBack);
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        loop = std::make_unique<engine::sdl::WindowLoop>(window, *renderer, *app);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window itself reported so far
        frames(3);
    }
    void TearDown() override {
        loop.reset();
        env.runtime().reset();
        env.runtime().setRenderer(nullptr);
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void frames(int n) { loop->run(n); }
    void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pushKey(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pushWindow(SDL_WindowEventID event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(window);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    std::string screenName() const { return screen() ? screen()->uiName : "<none>"; }
    void playFirstLevel() {
        Level::getInstance()->setCurrentWorld("meadow");
        Level::getInstance()->setCurrentLevel(0);
        env.runtime().replaceScene(GameLayer::createScene());
        frames(3);
        ASSERT_EQ(screenName(), "play");
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<engine::sdl::WindowRenderer> renderer;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<engine::sdl::WindowLoop> loop;
};

TEST_F(RunLoopTest, ThePhoneGoingToTheBackgroundPausesMusicAndTimersAndComingBackResumesThem) {
    playFirstLevel();
    const std::string music = audio.music.back();
    ASSERT_NE(music.find("sounds/background.mp3"), std::string::npos) << music;
    push(SDL_APP_WILLENTERBACKGROUND);
    frames(1);
    EXPECT_TRUE(loop->isInBackground());
    EXPECT_EQ(audio.music.back(), "stop");
    const double pausedAt = env.runtime().getTotalTime();
    frames(3);
    EXPECT_EQ(env.runtime().getTotalTime(), pausedAt);  // no timer, no action runs

    push(SDL_APP_DIDENTERFOREGROUND);
    frames(2);
    EXPECT_FALSE(loop->isInBackground());
    EXPECT_EQ(audio.music.back(), music);
    EXPECT_GT(env.runtime().getTotalTime(), pausedAt);

    // The desktop window going away and back is the same pair of calls, each made once.
    const size_t before = audio.music.size();
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_EQ(std::vector<std::string>(audio.music.begin() + before, audio.music.end()),
              (std::vector<std::string>{"stop", music}));
}

TEST_F(RunLoopTest, LowMemoryEmptiesTheTextureCachesAndTheNextFrameDrawsAgain) {
    playFirstLevel();
    ASSERT_GT(env.runtime().getTextureCache()->size(), 0u);
    ASSERT_GT(renderer->getUploadedTextureCount(), 0u);
    push(SDL_APP_LOWMEMORY);
    SDL_Event e;
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    loop->handle(e);  // between two frames, as the loop reads it
    EXPECT_EQ(env.runtime().getTextureCache()->size(), 0u);
    EXPECT_EQ(renderer->getUploadedTextureCount(), 0u);
    frames(1);
    EXPECT_GT(renderer->getUploadedTextureCount(), 0u);  // the board is drawn from what sprites hold
}

TEST_F(RunLoopTest, BackClosesTheDialogThenLeavesTheLevelTheWorldAndTheGame) {
    playFirstLevel();
    solveBoard();
    frames(40);  // the tick finds the victory and the dialog opens
    ASSERT_NE(dialog(), nullptr);

    pushKey(SDLK_AC_BACK);
    frames(2);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(screenName(), "play");

    const char* route[] = {"menu_level", "menu_world", "home"};
    for (const char* next : route) {
        SCOPED_TRACE(next);
        pushKey(next == route[1] ? SDLK_ESCAPE : SDLK_AC_BACK);  // Esc is the desktop's back key
        pushKey(SDLK_AC_BACK, true);                             // a held key does not repeat it
        frames(3);
        EXPECT_EQ(screenName(), next);
        EXPECT_TRUE(loop->isRunning());
    }
    pushKey(SDLK_AC_BACK);
    frames(2);
    EXPECT_FALSE(loop->isRunning());  // the home screen has nowhere to go back to: the game ends
}

TEST_F(RunLoopTest, BackOnTheHomeScreenClosesItsSettingsDialogFirst) {
    ASSERT_EQ(screenName(), "home");
    tapNode(child("btn_setting"));
    frames(2);
    ASSERT_NE(dialog(), nullptr);
    pushKey(SDLK_AC_BACK);
    frames(2);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(loop->isRunning());
    EXPECT_EQ(screenName(), "home");
    pushKey(SDLK_ESCAPE);
    frames(2);
    EXPECT_FALSE(loop->isRunning());
}

// A host that leaves in its own way (the browser goes back a page) is asked to on the home
// screen's back, and its loop goes on; a back that went somewhere does not ask it. The browser
// drives the loop a frame at a time and sends its back gesture in directly.
TEST_F(RunLoopTest, BackWithNowhereToGoAsksTheHostToLeaveAndTheLoopGoesOn) {
    int leaves = 0;
    engine::sdl::WindowLoop::Hooks hooks;
    hooks.leave = [&leaves] { return ++leaves > 0; };
    loop = std::make_unique<engine::sdl::WindowLoop>(window, *renderer, *app, hooks);
    tapNode(child("btn_setting"));
    ASSERT_TRUE(loop->frame() && loop->frame());
    ASSERT_NE(dialog(), nullptr);
    loop->pressBack();
    EXPECT_TRUE(loop->frame());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(leaves, 0);
    loop->pressBack();
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(loop->isRunning());
    EXPECT_TRUE(loop->frame());
    EXPECT_EQ(screenName(), "home");
}

TEST_F(RunLoopTest, TerminatingClosesTheStoreAndEndsTheLoop) {
    ASSERT_TRUE(Settings::getIntVal("sett_volume") >= 0);  // the store is open
    ASSERT_TRUE(engine::Store::getInstance()->isOpen());
    push(SDL_APP_TERMINATING);
    frames(5);
    EXPECT_FALSE(loop->isRunning());
    EXPECT_FALSE(engine::Store::getInstance()->isOpen());
    EXPECT_FALSE(std::filesystem::exists(engine::Store::getInstance()->getPath() + "-wal"));
}

}  // namespace

// SDL's fingers become touches of their own small ids, which go back to the next finger once
// lifted; two fingers spread over a big board zoom it (the mouse would not: it is one finger).
TEST_F(RunLoopTest, FingersAreTouchesOfTheirOwnAndTwoOfThemZoomTheBoard) {
    Level::getInstance()->setCurrentWorld("summit");  // 15x15 boards
    Level::getInstance()->setCurrentLevel(0);
    env.runtime().replaceScene(GameLayer::createScene());
    frames(3);
    ASSERT_EQ(screenName(), "play");
    auto* zoom = dynamic_cast<ZoomView*>(screen()->getChildByName("zoom"));
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->offersZoom());

    std::vector<int> ids;
    auto* spy = engine::EventListenerTouchOneByOne::create();
    spy->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        ids.push_back(t->getId());
        return false;
    };
    env.runtime().getEventDispatcher()->addEventListenerWithFixedPriority(spy, -1);
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    finger(SDL_FINGERDOWN, 7001, 0.45f, 0.5f);
    finger(SDL_FINGERDOWN, 9002, 0.55f, 0.5f);
    frames(1);
    for (float d = 0.06f; d <= 0.2f; d += 0.02f) {
        finger(SDL_FINGERMOTION, 7001, 0.5f - d, 0.5f);
        finger(SDL_FINGERMOTION, 9002, 0.5f + d, 0.5f);
        frames(1);
    }
    finger(SDL_FINGERUP, 7001, 0.3f, 0.5f);
    finger(SDL_FINGERUP, 9002, 0.7f, 0.5f);
    frames(1);
    EXPECT_GT(zoom->getZoom(), 1.5f);
    finger(SDL_FINGERDOWN, 4444, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 4444, 0.5f, 0.5f);
    frames(1);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 1}));
    env.runtime().getEventDispatcher()->removeEventListener(spy);
}
