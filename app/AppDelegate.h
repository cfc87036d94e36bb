#pragma once
/// The application delegate: what the engine calls when the process has started, when the
/// application goes to the background and when it comes back.
#include <functional>

#include "engine/Application.h"
#include "engine/Node.h"
#include "engine/Types.h"

/// Design resolution handed to the render view (design points), adapted to the device's aspect
/// ratio once at start-up. Initially 768 x 1136.
extern engine::Size designResolutionSize;
/// Resource size for small screens; initially 320 x 480, adapted at start-up.
extern engine::Size smallResolutionSize;
/// Resource size for all other screens; initially 768 x 1136, adapted at start-up.
extern engine::Size mediumResolutionSize;

class AppDelegate : public engine::Application {
public:
    /// `firstScene` makes the scene the launch runs first: the home screen, which lives above
    /// this layer (HomeLayer::createScene, passed by the start-up hook and the desktop runner).
    /// `goBack` is the back key's step back through the screens (screens::goBack); without it
    /// the back key ends the game.
    explicit AppDelegate(std::function<engine::Scene*()> firstScene, std::function<bool()> goBack = nullptr)
        : firstScene_(std::move(firstScene)), goBack_(std::move(goBack)) {}
    ~AppDelegate() override = default;

    /// Requests an RGBA8 surface with 24 depth bits, 8 stencil bits and no multisampling.
    void initGLContextAttrs() override;
    /// The start-up sequence: first-run defaults, "config.xml", design resolution and content
    /// scale, the home scene, advertising, stored volume and background music. Returns true.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and the sound output (the sound switch is kept).
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop and, when sound is switched on, the background music.
    void applicationWillEnterForeground() override;
    /// Goes back through `goBack`: an open dialog closes first, then the game leaves the level,
    /// the world and the world list; on the home screen it returns false.
    bool applicationDidPressBack() override;

    /// Adapts the three resolution sizes, from their initial values, to the aspect ratio of
    /// `frameSize` (pixels): widths are kept and heights grown when the screen is squarer than
    /// the design, otherwise heights are kept and widths narrowed. A frame without area leaves
    /// them as they are.
    static void updateResolutionSize(const engine::Size& frameSize);
    /// The content scale factor for a frame `frameWidth` pixels wide, from the adapted sizes:
    /// the small resource size for frames no wider than it, the medium one otherwise.
    static float chooseContentScaleFactor(float frameWidth);
    /// Restores the three resolution sizes to their initial values.
    static void resetResolutionSizes();

private:
    std::function<engine::Scene*()> firstScene_;
    std::function<bool()> goBack_;
};
