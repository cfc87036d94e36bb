#include "app/Linker.h"

#include "engine/Runtime.h"
#include "uikit/NLayer.h"

Linker* Linker::getInstance() {
    static Linker* instance = new Linker();
    return instance;
}

void Linker::transitionScene(bool /*animated*/) {
    engine::log("%s", "ddddd transition scene");
    // Run a copy: the action usually replaces the scene whose button set it, and may set a new
    // pending action while it runs.
    std::function<void()> action = getInstance()->pendingScene;
    if (action) action();
}

engine::Size Linker::getWinSize() {
    engine::Size visible = engine::Runtime::getInstance()->getVisibleSize();
    float f = getInstance()->uiScale;
    return engine::Size(visible.width * f, visible.height * f);
}

std::string Linker::getPlatform() { return "android"; }

NLayer* Linker::getCurrentLayer() {
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    engine::Node* child = scene->getChildByName("current_layer");
    return dynamic_cast<NLayer*>(child);
}

std::string Linker::getPrefix(const std::string& kind) {
    if (kind != "sound") return "";
    return getInstance()->soundOn ? std::string("_on") + ".png" : std::string("_off") + ".png";
}
