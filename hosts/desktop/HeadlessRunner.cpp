#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <time.h>
#include <unistd.h>

#include "engine/Runtime.h"
#include "engine/TouchInput.h"
#include "engine/View.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/SceneScript.h"
#include "hosts/desktop/Termination.h"

namespace desktop {

using engine::Runtime;

namespace {

using Clock = std::chrono::steady_clock;

// The resident set of this process in kilobytes (0 where /proc is not there).
long residentKilobytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Processor time this thread has used, in microseconds (it does not count time the thread
// waited for a processor, so it stays steady on a busy machine).
double threadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// --frame-times: every frame drawn and timed, with the touches handled before it, one line each.
class FrameLog {
public:
    explicit FrameLog(std::FILE* out) : out_(out) {
        std::fprintf(out_, "frame\tline\tnew_scene\tinput_us\tupdate_us\tdraw_us\tcpu_us\tresident_kb\tclock_s\n");
    }
    /// One frame: the runtime's frame, then the picture, timed apart.
    void frame(TouchInput& touches, engine::sdl::OffscreenRenderer& renderer) {
        Runtime* rt = Runtime::getInstance();
        const double input = micros(touches.takeHandlingTime());
        const bool newScene = frames_ == 0 || rt->hasPendingScene();
        const auto start = Clock::now();
        rt->mainLoop(1.f / 60.f);
        const auto updated = Clock::now();
        renderer.renderScene(rt->getRunningScene());
        const auto drawn = Clock::now();
        const double cpu = threadMicroseconds();
        std::fprintf(out_, "%d\t%d\t%d\t%.1f\t%.1f\t%.1f\t%.1f\t%ld\t%.6f\n", frames_++, line, newScene ? 1 : 0, input,
                     micros(updated - start), micros(drawn - updated), cpu - cpuMark_, residentKilobytes(),
                     std::chrono::duration<double>(start.time_since_epoch()).count());
        cpuMark_ = threadMicroseconds();
    }
    int line = 0;  ///< the script line being played

private:
    std::FILE* out_;
    int frames_ = 0;
    double cpuMark_ = threadMicroseconds();
};

// The stage of a headless run: fixed frames that stop once a signal asks, one finger, and an
// offscreen picture drawn only for shots (drawing has no effect on the game, and the software
// renderer is the slow part of a long script) unless every frame is timed. With `realTime` the
// frames follow the clock, one per 1/60 s.
class HeadlessStage : public ScriptStage {
public:
    HeadlessStage(engine::Application& app, engine::sdl::OffscreenRenderer& renderer, FrameLog* log, bool realTime)
        : app_(app), renderer_(renderer), log_(log), realTime_(realTime) {}
    void frame() override {
        if (stopped() || ended_) return;
        pace();
        if (log_)
            log_->frame(touches_, renderer_);
        else
            Runtime::getInstance()->mainLoop(1.f / 60.f);
    }
    TouchInput& touches() override { return touches_; }
    engine::Application& app() override { return app_; }
    bool shot(const std::string& file) override {
        renderer_.renderScene(Runtime::getInstance()->getRunningScene());
        return renderer_.savePNG(file);
    }
    bool back() override {
        // As engine::sdl::WindowLoop::back with the window's hook: a desktop panel takes it
        // first, then the touches go and the game goes back, or ends.
        if (DesktopPanel::backOnFrontPanel()) return true;
        touches_.cancelAll();
        ended_ = !app_.applicationDidPressBack();
        return !ended_;
    }
    /// The back key found nothing to go back to: the game is over.
    bool ended() const { return ended_; }
    /// A signal stops the run at the next frame: later frames do nothing and the script ends.
    bool stopped() { return stopped_ = stopped_ || termination::stopRequested(); }

private:
    // The next frame starts one interval after the one before (a late frame does not make the
    // next ones hurry).
    void pace() {
        if (!realTime_) return;
        std::this_thread::sleep_until(nextFrame_);
        nextFrame_ = std::max(nextFrame_, Clock::now() - std::chrono::milliseconds(1)) +
                     std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    }
    engine::Application& app_;
    engine::sdl::OffscreenRenderer& renderer_;
    FrameLog* log_;
    bool realTime_;
    Clock::time_point nextFrame_ = Clock::now();
    TouchInput touches_;
    bool stopped_ = false;
    bool ended_ = false;
};

}  // namespace

int runHeadless(const Options& options, engine::Application& app, const std::vector<ScriptCommand>& script,
                const std::string& scriptName) {
    auto renderer = engine::sdl::OffscreenRenderer::create(options.width, options.height);
    if (!renderer) {
        std::fprintf(stderr, "strandix: cannot make a %dx%d offscreen frame\n", options.width, options.height);
        return 1;
    }
    Runtime* rt = Runtime::getInstance();
    app.initGLContextAttrs();
    rt->setView(std::make_unique<engine::View>(
        engine::Size(static_cast<float>(options.width), static_cast<float>(options.height))));
    rt->getView()->setDisplayDpi(static_cast<float>(options.dpi));
    rt->setRenderer(nullptr);  // pictures are drawn by the shots only

    scene::installEffectCounter();  // before launch, so the music and every click go through it

    std::FILE* times = nullptr;
    if (!options.frameTimesFile.empty() && !(times = std::fopen(options.frameTimesFile.c_str(), "w"))) {
        std::fprintf(stderr, "strandix: cannot write %s\n", options.frameTimesFile.c_str());
        return 1;
    }
    std::unique_ptr<FrameLog> log;

    int status = 0;
    rt->setHostRenderer(renderer.get());  // (until the reset below)
    if (app.applicationDidFinishLaunching()) {
        if (times) log = std::make_unique<FrameLog>(times);  // (the launch is no frame's)
        HeadlessStage stage(app, *renderer, log.get(), options.realTime);
        stage.frame();  // the first frame shows the first scene
        for (const ScriptCommand& c : script) {
            if (stage.stopped()) break;
            if (stage.ended()) {
                std::fprintf(stderr, "%s:%d: the game has ended (back on the home screen before it)\n",
                             scriptName.c_str(), c.line);
                status = 1;
                break;
            }
            if (log) log->line = c.line;
            std::string why;
            if (!c.verb->run(stage, c, why)) {
                std::fprintf(stderr, "%s:%d: %s\n", scriptName.c_str(), c.line, why.c_str());
                status = 1;
                break;
            }
        }
        stage.touches().cancelAll();
    }
    rt->reset();
    if (times && std::fclose(times) != 0 && status == 0) {
        std::fprintf(stderr, "strandix: cannot write %s\n", options.frameTimesFile.c_str());
        status = 1;
    }
    return status;
}

}  // namespace desktop
