#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/Runtime.h"
#include "engine/View.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/TouchInput.h"

namespace desktop {

using engine::Runtime;
using engine::Vec2;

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
    rt->setRenderer(renderer.get());

    int status = 0;
    if (app.applicationDidFinishLaunching()) {
        const float dt = 1.f / 60.f;
        auto frame = [&] { rt->mainLoop(dt); };
        TouchInput touches;
        auto pixel = [](float x, float y) { return TouchInput::worldToPixel(Vec2(x, y)); };
        const int finger = 0;
        frame();  // the first frame shows the first scene
        for (const ScriptCommand& c : script) {
            const float* a = c.args;
            switch (c.kind) {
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
            }
            if (status != 0) break;
        }
        touches.cancelAll();
    }
    rt->reset();
    rt->setRenderer(nullptr);
    return status;
}

}  // namespace desktop
