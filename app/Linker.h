#pragma once
/// The navigator: the pending scene action, the layout scale factor chosen at start-up, a few
/// run-time values shared by the screens, and small queries about the window and the current
/// screen. One instance per process, created on first use and never destroyed. None of its
/// values is persisted. Every operation is static (callable as `Linker::x()` or through the
/// instance) and acts on the single instance.
///
/// The layers beneath it read its values through hooks it installs when it is created: the UI
/// kit takes `uiScale`, the toggle suffixes of `getPrefix` and the sound of a click
/// (uikit/UiHost.h); the sounds keep their switch in `soundOn` and `backgroundMusic`
/// (platform/Sound.h).
#include <functional>
#include <string>

#include "engine/Types.h"

class NLayer;

class Linker {
public:
    /// The single instance (created with the initial values below on first call).
    static Linker* getInstance();

    /// Logs "ddddd transition scene", then runs `pendingScene` at once when it is set; the action
    /// stays set afterwards. The flag is accepted for every caller and changes nothing.
    static void transitionScene(bool animated);
    /// The engine's visible size multiplied in both dimensions by `uiScale` (design points).
    static engine::Size getWinSize();
    /// Always "android": the platform section of the configuration ("config.platform.android").
    static std::string getPlatform();
    /// The running scene's direct child named "current_layer" when it is an NLayer; else null.
    static NLayer* getCurrentLayer();
    /// Image-name suffix of a toggle: for "sound" "_on.png" or "_off.png" after `soundOn`;
    /// the empty text for every other kind.
    static std::string getPrefix(const std::string& kind);

    /// Builds the next scene and replaces the running scene with it; may be empty.
    std::function<void()> pendingScene;
    /// The content scale factor chosen at start-up; every configured length is multiplied by it.
    float uiScale = 0.f;
    /// Levels solved since the process started (never stored).
    int solvedCount = 0;
    /// One switch for effects and music; true in every new process.
    bool soundOn = true;
    /// Package path of the background music last requested ("sounds/<name>.mp3").
    std::string backgroundMusic;

private:
    Linker() = default;
    void connectLayers();
};
