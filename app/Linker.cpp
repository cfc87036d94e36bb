#include "app/Linker.h"

#include "engine/Log.h"
#include "platform/Sound.h"
#include "uikit/NLayer.h"
#include "uikit/UiHost.h"

Linker* Linker::getInstance() {
    static Linker* instance = [] {
        auto* linker = new Linker();
        linker->connectLayers();
        return linker;
    }();
    return instance;
}

void Linker::connectLayers() {
    Sound::keepSwitchIn(soundOn, backgroundMusic);
    UiHost host;
    host.layoutScale = [this] { return uiScale; };
    host.imageSuffix = [](const std::string& kind) { return getPrefix(kind); };
    host.playSound = [](const std::string& sound) { Sound::play(sound); };
    UiHost::install(std::move(host));
}

void Linker::transitionScene(bool /*animated*/) {
    engine::log("%s", "ddddd transition scene");
    // Run a copy: the action usually replaces the scene whose button set it, and may set a new
    // pending action while it runs.
    std::function<void()> action = getInstance()->pendingScene;
    if (action) action();
}

engine::Size Linker::getWinSize() {
    getInstance();  // its uiScale is the UI kit's scale factor
    return UiHost::winSize();
}

std::string Linker::getPlatform() { return "android"; }

NLayer* Linker::getCurrentLayer() { return NLayer::current(); }

std::string Linker::getPrefix(const std::string& kind) {
    if (kind != "sound") return "";
    return getInstance()->soundOn ? std::string("_on") + ".png" : std::string("_off") + ".png";
}
