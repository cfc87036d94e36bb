#include "app/AppDelegate.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/Linker.h"
#include "config/Config.h"
#include "config/Settings.h"
#include "config/XmlSetting.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/View.h"
#include "platform/NAd.h"
#include "platform/Sound.h"
#include "uikit/Media.h"
#include "uikit/NButton.h"

namespace {
constexpr engine::Size kDesign(768.f, 1136.f);
constexpr engine::Size kSmall(320.f, 480.f);
constexpr engine::Size kMedium(768.f, 1136.f);
}  // namespace

engine::Size designResolutionSize = kDesign;
engine::Size smallResolutionSize = kSmall;
engine::Size mediumResolutionSize = kMedium;

void AppDelegate::resetResolutionSizes() {
    designResolutionSize = kDesign;
    smallResolutionSize = kSmall;
    mediumResolutionSize = kMedium;
}

void AppDelegate::initGLContextAttrs() {
    engine::ContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::View::setContextAttrs(attrs);
}

void AppDelegate::updateResolutionSize(const engine::Size& frameSize) {
    const float w = frameSize.width, h = frameSize.height;
    // A frame without area (a minimised window) has no aspect ratio; dividing by it would turn
    // every size into NaN or zero, so the sizes are left as they are.
    if (!(w > 0.f) || !(h > 0.f) || !std::isfinite(w) || !std::isfinite(h)) return;
    const float r = std::min(w, h) / std::max(w, h);
    // Always from the initial sizes: a second launch in the same process (an Android app whose
    // library stays loaded runs SDL_main again) must not adapt sizes already adapted to another
    // frame.
    resetResolutionSizes();
    engine::Size* sizes[] = {&designResolutionSize, &smallResolutionSize, &mediumResolutionSize};
    const bool squarerThanDesign = designResolutionSize.width / designResolutionSize.height < r;
    for (engine::Size* s : sizes) {
        if (squarerThanDesign)
            s->height = s->width / r;
        else
            s->width = s->height * r;
    }
}

float AppDelegate::chooseContentScaleFactor(float frameWidth) {
    const engine::Size& res = frameWidth > smallResolutionSize.width ? mediumResolutionSize : smallResolutionSize;
    return std::min(res.height / designResolutionSize.height, res.width / designResolutionSize.width);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // 1-2: defaults first, so the configuration and everything after it see a complete store.
    Config::init();
    XmlSetting::getInstance()->loadXml("config.xml", "config");

    // 3-4: the host normally made the view; otherwise one of the design size stands in.
    engine::Runtime* runtime = engine::Runtime::getInstance();
    if (!runtime->getView()) runtime->setView(std::make_unique<engine::View>(kDesign));
    engine::View* view = runtime->getView();
    const engine::Size frame = view->getFrameSize();
    updateResolutionSize(frame);

    // 5-8: frame rate, design resolution, content scale, and the layout factor that follows it.
    runtime->setAnimationInterval(1.0f / 60);
    view->setDesignResolutionSize(designResolutionSize.width, designResolutionSize.height,
                                  engine::ResolutionPolicy::NO_BORDER);
    runtime->setContentScaleFactor(chooseContentScaleFactor(frame.width));
    Linker::getInstance()->uiScale = runtime->getContentScaleFactor();

    // 9: the first scene; the fonts are read and the rest of the art is decoded in the
    // background meanwhile.
    Media::preloadFonts();
    if (engine::Scene* home = firstScene_ ? firstScene_() : nullptr) runtime->runWithScene(home);
    Media::preloadArt("home");

    // 10: advertising.
    NAd::getInstance()->setup();

    // 11-12: stored volume (tenths) and the background music; the buttons' click is decoded now
    // rather than in the frame of the first press.
    Sound::setVolume(static_cast<float>(Settings::getIntVal("sett_volume") / 10.0));
    Sound::playBackground("background");
    Sound::preload(NButton::kClickSound);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Runtime::getInstance()->stopAnimation();
    Sound::off();
    // The player cannot feel the store's disk work now, and the system may end a game in the
    // background without warning: make every commit safe from a power cut as well.
    engine::Store::getInstance()->checkpoint();
}

bool AppDelegate::applicationDidPressBack() { return goBack_ && goBack_(); }

void AppDelegate::applicationWillEnterForeground() {
    engine::Runtime::getInstance()->startAnimation();
    Sound::on();
}
