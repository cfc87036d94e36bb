#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/Runtime.h"
#include "engine/TouchInput.h"
#include "engine/View.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/SceneScript.h"
#include "hosts/desktop/Termination.h"

namespace desktop {

using engine::Runtime;
using engine::TouchInput;
using engine::Vec2;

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

    int status = 0;
    if (app.applicationDidFinishLaunching()) {
        const float dt = 1.f / 60.f;
        // A signal stops the run at the next frame: later frames do nothing and the script ends.
        bool stopped = false;
        auto stopping = [&] { return stopped = stopped || termination::stopRequested(); };
        auto frame = [&] {
            if (!stopping()) rt->mainLoop(dt);
        };
        TouchInput touches;
        auto pixel = [](float x, float y) { return TouchInput::worldToPixel(Vec2(x, y)); };
        const int finger = 0;
        SceneDriver scene(frame, touches);
        frame();  // the first frame shows the first scene
        for (const ScriptCommand& c : script) {
            if (stopping()) break;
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
    return status;
}

}  // namespace desktop
