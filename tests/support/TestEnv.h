#pragma once
/// The engine runtime for a test, with no window: the package folder (STRANDIX_PACKAGE_DIR unless
/// another is given), a fresh temporary data folder (removed afterwards), a view of the game's
/// design size, and frames of 1/60 s stepped on demand. Nothing is drawn unless the test sets a
/// renderer on the runtime. Construct one per test (or derive the fixture from EngineTest); the
/// destructor ends the running scene, clears every service and closes the store.
///
///   TestEnv env;
///   auto* scene = engine::Scene::create();
///   env.run(scene);
///   env.tap({100, 200});
///   env.step(30);                 // half a second
#include <map>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "tests/support/TempDir.h"

namespace testenv {

class TestEnv {
public:
    struct Options {
        std::string packageDir;                      ///< empty = STRANDIX_PACKAGE_DIR
        engine::Size frameSize{768.f, 1136.f};       ///< frame pixels of the view
        engine::Size designSize{768.f, 1136.f};      ///< design resolution (no-border policy)
    };
    TestEnv();
    explicit TestEnv(const Options& options);
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    engine::Runtime& runtime() { return *engine::Runtime::getInstance(); }
    /// The temporary writable folder (ends with "/").
    const std::string& dataDir() const { return dataDir_; }
    const std::string& packageDir() const { return packageDir_; }

    /// Runs `scene` as the running scene (or replaces the running one at the next frame).
    void run(engine::Scene* scene);
    /// Advances `frames` frames of 1/60 s each (each drains the autorelease pool).
    void step(int frames = 1);
    /// Advances whole frames until at least `seconds` have passed.
    void stepSeconds(float seconds);
    /// Drains the autorelease pool without advancing time.
    void drain();

    /// Touches in world points (y up), dispatched at once through the runtime's dispatcher.
    void touchDown(engine::Vec2 world, int id = 0);
    void touchMove(engine::Vec2 world, int id = 0);
    void touchUp(engine::Vec2 world, int id = 0);
    void touchCancel(int id = 0);
    /// Down and up at one point, then one frame.
    void tap(engine::Vec2 world, int id = 0);
    /// Down at `from`, `steps` moves to `to` (one frame each), up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 8, int id = 0);

private:
    void start(const Options& options);
    TempDir data_{"strandix-test"};
    std::string dataDir_;
    std::string packageDir_;
    std::map<int, engine::Touch*> touches_;
};

/// A GoogleTest fixture holding a TestEnv.
class EngineTest : public ::testing::Test {
protected:
    TestEnv env;
};

/// Collects engine log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const;
    /// Whether some line contains `text`.
    bool contains(const std::string& text) const;
};

}  // namespace testenv
