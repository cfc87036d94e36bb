/*
 * Sets up the process-wide engine singletons for one test and puts them back afterwards. The
 * constructor resets the runtime, points the file service at the package and temporary folders and
 * installs a view; the test then advances time by stepping frames by hand. Touches go straight to
 * the runtime's dispatcher and are kept by id between down and up, so a move, up or cancel for an
 * unknown id does nothing. Log capture works through one shared buffer, so captures must not
 * overlap.
 */
#include "tests/support/TestEnv.h"

#include <vector>

#include "engine/Files.h"
#include "engine/Ref.h"
#include "engine/Store.h"
#include "engine/Touch.h"
#include "engine/View.h"

namespace testenv {

TestEnv::TestEnv() : TestEnv(Options{}) {}

TestEnv::TestEnv(const Options& options) { start(options); }

void TestEnv::start(const Options& options) {
    engine::Runtime* rt = engine::Runtime::getInstance();
    rt->reset();  // whatever an earlier test left behind
    engine::Store::getInstance()->close();

#ifdef STRANDIX_PACKAGE_DIR
    packageDir_ = options.packageDir.empty() ? std::string(STRANDIX_PACKAGE_DIR) : options.packageDir;
#else
    packageDir_ = options.packageDir.empty() ? std::string(".") : options.packageDir;
#endif
    // Not fatal: the test is marked as failed but goes on, with the current folder as its data
    // folder.
    if (!data_.made()) ADD_FAILURE() << "cannot create a temporary data folder";
    dataDir_ = (data_.made() ? data_.path() : std::string(".")) + "/";

    engine::Files::getInstance()->setPackageRoot(packageDir_);
    engine::Files::getInstance()->setWritablePath(dataDir_);

    auto view = std::make_unique<engine::View>(options.frameSize);
    view->setDesignResolutionSize(options.designSize.width, options.designSize.height,
                                  engine::ResolutionPolicy::NO_BORDER);
    rt->setView(std::move(view));
    rt->setAnimationInterval(1.f / 60.f);
}

TestEnv::~TestEnv() {
    // Touches still held down at the end of a test are released here without an ended or cancelled
    // event.
    for (auto& [id, touch] : touches_) touch->release();
    touches_.clear();
    engine::Runtime* rt = engine::Runtime::getInstance();
    rt->reset();
    rt->setView(nullptr);
    engine::Store::getInstance()->close();
    engine::Files::getInstance()->setPackageRoot(".");
}

void TestEnv::run(engine::Scene* scene) { runtime().runWithScene(scene); }

void TestEnv::step(int frames) {
    for (int i = 0; i < frames; ++i) runtime().mainLoop(1.f / 60.f);
}

void TestEnv::stepSeconds(float seconds) {
    // Rounds up to whole frames: 0.11 s is 6.6 frames and runs 7. Adding 0.999 instead of 1 keeps
    // an exact 0.05 s at 3 frames.
    const int frames = static_cast<int>(seconds * 60.f + 0.999f);
    step(frames < 1 ? 1 : frames);
}

void TestEnv::drain() { engine::AutoreleasePool::drain(); }

namespace {
engine::Vec2 toView(engine::Vec2 world) {
    engine::View* view = engine::Runtime::getInstance()->getView();
    return view ? view->worldToFrame(world) : world;
}
}  // namespace

void TestEnv::touchDown(engine::Vec2 world, int id) {
    auto it = touches_.find(id);
    // A second down with the same id drops the earlier touch without telling its listeners.
    if (it != touches_.end()) {
        it->second->release();
        touches_.erase(it);
    }
    auto* touch = new engine::Touch(id, toView(world), world);
    touches_[id] = touch;
    runtime().getEventDispatcher()->dispatchTouchBegan(touch);
}

void TestEnv::touchMove(engine::Vec2 world, int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second->moveTo(toView(world), world);
    runtime().getEventDispatcher()->dispatchTouchMoved(it->second);
}

void TestEnv::touchUp(engine::Vec2 world, int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    engine::Touch* touch = it->second;
    // Removed from the map before the dispatch, so a handler that calls back in with this id finds
    // no touch; the local pointer holds the reference until the release below.
    touches_.erase(it);
    // The touch gets its final position without a moved event, so listeners first see it in the
    // ended one.
    if (touch->getLocation() != world) touch->moveTo(toView(world), world);
    runtime().getEventDispatcher()->dispatchTouchEnded(touch);
    touch->release();
}

void TestEnv::touchCancel(int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    engine::Touch* touch = it->second;
    touches_.erase(it);
    runtime().getEventDispatcher()->dispatchTouchCancelled(touch);
    touch->release();
}

void TestEnv::tap(engine::Vec2 world, int id) {
    touchDown(world, id);
    touchUp(world, id);
    step();
}

void TestEnv::drag(engine::Vec2 from, engine::Vec2 to, int steps, int id) {
    touchDown(from, id);
    step();
    for (int i = 1; i <= steps; ++i) {
        // With 8 steps t runs 0.125, 0.25 and so on to 1, so the last move lands on `to`.
        const float t = static_cast<float>(i) / static_cast<float>(steps < 1 ? 1 : steps);
        touchMove(from + (to - from) * t, id);
        step();
    }
    touchUp(to, id);
    step();
}

// ---- log capture ---------------------------------------------------------------------------

namespace {
std::vector<std::string>* captured = nullptr;
void sink(const char* line) {
    if (captured) captured->push_back(line);
}
}  // namespace

LogCapture::LogCapture() {
    static std::vector<std::string> storage;
    // Lines from an earlier capture are dropped here. The reference from lines() points into this
    // same buffer.
    storage.clear();
    captured = &storage;
    engine::setLogSink(&sink);
}

LogCapture::~LogCapture() {
    engine::setLogSink(nullptr);
    captured = nullptr;
}

const std::vector<std::string>& LogCapture::lines() const { return *captured; }

bool LogCapture::contains(const std::string& text) const {
    for (const std::string& l : *captured)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace testenv
