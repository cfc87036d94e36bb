#pragma once
// What every screen shares: making its scene, leaving for another one, and letting go of its
// resources when it is destroyed.
#include <functional>
#include <string>

#include "app/Linker.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "uikit/NLayer.h"

namespace screens {

/// Wraps `layer` (may be null) in a new scene: named "current_layer", configuration name
/// `uiName`, paddings read. The scene is autoreleased; without a layer it is empty.
inline engine::Scene* makeScene(NLayer* layer, const std::string& uiName) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene || !layer) return scene;
    layer->setName("current_layer");
    layer->uiName = uiName;
    layer->setup();
    scene->addChild(layer);
    return scene;
}

/// Makes the pending scene action "build the scene of `factory` and replace the running scene
/// with it" (no transition effect).
inline void setPendingScene(std::function<engine::Scene*()> factory) {
    Linker::getInstance()->pendingScene = [factory]() {
        if (engine::Scene* scene = factory()) engine::Runtime::getInstance()->replaceScene(scene);
    };
}

/// Runs the pending scene action at once (without the navigator's log line).
inline void runPendingScene() {
    std::function<void()> action = Linker::getInstance()->pendingScene;
    if (action) action();
}

/// A screen's last words: its actions stop, its children go (with clean-up), and every cached
/// texture is dropped so the next screen loads only what it shows.
inline void releaseScreen(engine::Node* layer) {
    layer->stopAllActions();
    layer->removeAllChildrenWithCleanup(true);
    engine::Runtime::getInstance()->getTextureCache()->removeAllTextures();
}

/// The back key: closes the front-most open dialog as its close button does (or hides it when it
/// has none); without a dialog, presses the screen's back button. Returns false on a screen
/// without a back button (the home screen): the game ends.
bool goBack();

/// The link to the developer's other apps ("config.platform.<platform>.link_to_apps_developer").
std::string appsLink();

}  // namespace screens
