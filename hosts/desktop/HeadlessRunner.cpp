#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include <time.h>
#include <unistd.h>

#include "engine/Runtime.h"
#include "engine/View.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/SceneScript.h"
#include "hosts/desktop/Termination.h"
#include "hosts/desktop/TouchInput.h"

namespace desktop {

using engine::Runtime;
using engine::Vec2;

namespace {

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

}  // namespace

int runHeadless(const Options& options, engine::Application& app, const std::vector<ScriptCommand>& script,
                const std::string& scriptName, const CellLocator& locateCell) {
    auto renderer = engine::sdl::OffscreenRenderer::create(options.width, options.height);
    if (!renderer) {
        std::fprintf(stderr, "strandix: cannot make a %dx%d offscreen frame\n", options.width, options.height);
        return 1;
    }
    Runtime* rt = Runtime::getInstance();
    app.initGLContextAttrs();
    rt->setView(std::make_unique<engine::View>(
        engine::Size(static_cast<float>(options.width), static_cast<float>(options.height))));
    // Frames advance the game only; a picture is drawn when a shot asks for one (drawing has no
    // effect on the game, and the software renderer is the slow part of a long script).
    rt->setRenderer(nullptr);

    installEffectCounter();  // before launch, so the music and every click go through it

    // --frame-times: every frame is drawn, and timed with the touches handled before it.
    std::FILE* times = nullptr;
    if (!options.frameTimesFile.empty()) {
        times = std::fopen(options.frameTimesFile.c_str(), "w");
        if (!times) {
            std::fprintf(stderr, "strandix: cannot write %s\n", options.frameTimesFile.c_str());
            return 1;
        }
        std::fprintf(times, "frame\tline\tnew_scene\tinput_us\tupdate_us\tdraw_us\tcpu_us\tresident_kb\tclock_s\n");
    }
    int line = 0;  // the script line being played

    int status = 0;
    if (app.applicationDidFinishLaunching()) {
        const float dt = 1.f / 60.f;
        // A signal stops the run at the next frame: later frames do nothing and the script ends.
        bool stopped = false;
        auto stopping = [&] { return stopped = stopped || termination::stopRequested(); };
        TouchInput touches;
        int frames = 0;
        double cpuMark = threadMicroseconds();
        using Clock = std::chrono::steady_clock;
        // --real-time: the next frame starts at this moment (never earlier than one interval
        // after the last; a late frame does not make the next ones hurry).
        Clock::time_point nextFrame = Clock::now();
        auto pace = [&] {
            if (!options.realTime) return;
            std::this_thread::sleep_until(nextFrame);
            nextFrame = std::max(nextFrame, Clock::now() - std::chrono::milliseconds(1)) +
                        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
        };
        auto frame = [&] {
            if (stopping()) return;
            pace();
            if (!times) {
                rt->mainLoop(dt);
                return;
            }
            auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
            const double input = us(touches.takeHandlingTime());
            const bool newScene = frames == 0 || rt->hasPendingScene();
            const auto start = Clock::now();
            rt->mainLoop(dt);
            const auto updated = Clock::now();
            renderer->renderScene(rt->getRunningScene());
            const auto drawn = Clock::now();
            const double cpu = threadMicroseconds();
            std::fprintf(times, "%d\t%d\t%d\t%.1f\t%.1f\t%.1f\t%.1f\t%ld\t%.6f\n", frames++, line, newScene ? 1 : 0,
                         input, us(updated - start), us(drawn - updated), cpu - cpuMark, residentKilobytes(),
                         std::chrono::duration<double>(start.time_since_epoch()).count());
            cpuMark = threadMicroseconds();
        };
        auto pixel = [](float x, float y) { return TouchInput::worldToPixel(Vec2(x, y)); };
        const int finger = 0;
        SceneDriver scene(frame, touches);
        frame();  // the first frame shows the first scene
        for (const ScriptCommand& c : script) {
            if (stopping()) break;
            line = c.line;
            const float* a = c.args;
            // The cell commands: every cell becomes a world point first.
            std::vector<Vec2> cells;
            for (size_t i = 0; i + 1 < c.cells.size(); i += 2) {
                Vec2 p;
                if (!locateCell || !locateCell(c.cells[i], c.cells[i + 1], p)) {
                    std::fprintf(stderr, "%s:%d: no board cell %d %d on screen\n", scriptName.c_str(), c.line,
                                 c.cells[i], c.cells[i + 1]);
                    status = 1;
                    break;
                }
                cells.push_back(p);
            }
            if (status != 0) break;
            switch (c.kind) {
                case ScriptCommand::Kind::DownCell:
                    touches.down(finger, TouchInput::worldToPixel(cells[0]));
                    frame();
                    break;
                case ScriptCommand::Kind::MoveCell:
                    touches.move(finger, TouchInput::worldToPixel(cells[0]));
                    frame();
                    break;
                case ScriptCommand::Kind::UpCell:
                    touches.up(finger, TouchInput::worldToPixel(cells[0]));
                    frame();
                    break;
                case ScriptCommand::Kind::TapCell:
                    touches.down(finger, TouchInput::worldToPixel(cells[0]));
                    frame();
                    touches.up(finger, TouchInput::worldToPixel(cells[0]));
                    frame();
                    break;
                case ScriptCommand::Kind::DragCells: {
                    const int kMovesPerLeg = 4;
                    touches.down(finger, TouchInput::worldToPixel(cells[0]));
                    frame();
                    for (size_t leg = 1; leg < cells.size(); ++leg) {
                        Vec2 from = cells[leg - 1], to = cells[leg];
                        for (int i = 1; i <= kMovesPerLeg; ++i) {
                            float t = static_cast<float>(i) / kMovesPerLeg;
                            touches.move(finger, TouchInput::worldToPixel(from + (to - from) * t));
                            frame();
                        }
                    }
                    touches.up(finger, TouchInput::worldToPixel(cells.back()));
                    frame();
                    break;
                }
                case ScriptCommand::Kind::Wait: {
                    int frames = static_cast<int>(std::lround(a[0] * 60.f));
                    for (int i = 0; i < frames; ++i) frame();
                    break;
                }
                case ScriptCommand::Kind::Down:
                    touches.down(finger, pixel(a[0], a[1]));
                    frame();
                    break;
                case ScriptCommand::Kind::Move:
                    touches.move(finger, pixel(a[0], a[1]));
                    frame();
                    break;
                case ScriptCommand::Kind::Up:
                    touches.up(finger, pixel(a[0], a[1]));
                    frame();
                    break;
                case ScriptCommand::Kind::Tap:
                    touches.down(finger, pixel(a[0], a[1]));
                    frame();
                    touches.up(finger, pixel(a[0], a[1]));
                    frame();
                    break;
                case ScriptCommand::Kind::Drag:
                    touches.down(finger, pixel(a[0], a[1]));
                    frame();
                    for (int i = 1; i <= c.steps; ++i) {
                        float t = static_cast<float>(i) / static_cast<float>(c.steps);
                        touches.move(finger, pixel(a[0] + (a[2] - a[0]) * t, a[1] + (a[3] - a[1]) * t));
                        frame();
                    }
                    touches.up(finger, pixel(a[2], a[3]));
                    frame();
                    break;
                case ScriptCommand::Kind::Shot:
                    renderer->renderScene(rt->getRunningScene());
                    if (!renderer->savePNG(c.file)) {
                        std::fprintf(stderr, "%s:%d: cannot write %s\n", scriptName.c_str(), c.line, c.file.c_str());
                        status = 1;
                    } else {
                        std::printf("shot %s\n", c.file.c_str());
                    }
                    break;
                case ScriptCommand::Kind::Background:
                    touches.cancelAll();
                    app.applicationDidEnterBackground();
                    break;
                case ScriptCommand::Kind::Foreground:
                    app.applicationWillEnterForeground();
                    break;
                case ScriptCommand::Kind::Scene: {
                    std::string why;
                    if (!scene.run(c, why)) {
                        std::fprintf(stderr, "%s:%d: %s\n", scriptName.c_str(), c.line, why.c_str());
                        status = 1;
                    }
                    break;
                }
            }
            if (status != 0) break;
        }
        touches.cancelAll();
    }
    rt->reset();
    if (times && std::fclose(times) != 0 && status == 0) {
        std::fprintf(stderr, "strandix: cannot write %s\n", options.frameTimesFile.c_str());
        status = 1;
    }
    return status;
}

}  // namespace desktop
