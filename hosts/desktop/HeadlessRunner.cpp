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

namespace {

// The stage of a headless run: fixed frames that stop once a signal asks, one finger, and an
// offscreen picture drawn only for shots (drawing has no effect on the game, and the software
// renderer is the slow part of a long script).
class HeadlessStage : public ScriptStage {
public:
    HeadlessStage(engine::Application& app, engine::sdl::OffscreenRenderer& renderer) : app_(app), renderer_(renderer) {}
    void frame() override {
        if (!stopped()) Runtime::getInstance()->mainLoop(1.f / 60.f);
    }
    TouchInput& touches() override { return touches_; }
    engine::Application& app() override { return app_; }
    bool shot(const std::string& file) override {
        renderer_.renderScene(Runtime::getInstance()->getRunningScene());
        return renderer_.savePNG(file);
    }
    /// A signal stops the run at the next frame: later frames do nothing and the script ends.
    bool stopped() { return stopped_ = stopped_ || termination::stopRequested(); }

private:
    engine::Application& app_;
    engine::sdl::OffscreenRenderer& renderer_;
    TouchInput touches_;
    bool stopped_ = false;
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
    rt->setRenderer(nullptr);  // pictures are drawn by the shots only

    scene::installEffectCounter();  // before launch, so the music and every click go through it

    int status = 0;
    if (app.applicationDidFinishLaunching()) {
        HeadlessStage stage(app, *renderer);
        stage.frame();  // the first frame shows the first scene
        for (const ScriptCommand& c : script) {
            if (stage.stopped()) break;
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
    return status;
}

}  // namespace desktop
