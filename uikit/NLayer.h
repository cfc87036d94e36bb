#pragma once
/// The base of every screen layer and every dialog: the screen's configuration key and paddings,
/// the one touch listener that all of the layer's buttons share, the nodes registered with it,
/// and the modal overlay that blocks those nodes while a dialog is up.
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

class NButtonEvents;

class NLayer : public engine::Layer {
public:
    /// A new, empty layer (autoreleased) the size of the visible area.
    static NLayer* create();
    /// The screen on show: the running scene's direct child named "current_layer" when it is an
    /// NLayer; else null.
    static NLayer* current();
    bool init() override;
    ~NLayer() override;

    /// Reads the four paddings from "config.ui." + uiName + ".padding_top" (…_right, …_bottom,
    /// …_left) as whole integers (a missing or malformed value keeps 0) and moves the layer to
    /// the origin of the visible area.
    void setup();
    /// Registers `node` (in practice an NButton) for touches: the first call creates the shared
    /// swallowing listener, later calls register copies of it; the node goes to the front of
    /// listenedNodes (and is kept alive while listed).
    void addListener(engine::Node* node);
    /// Raises the modal overlay: rebuilds the sprite "overlay" from "config.ui.default.overlay",
    /// pauses every listened node, and shows `text` centred on it when not empty.
    void showOverlay(const std::string& text);
    /// Lowers the overlay: hides the "overlay" sprite (kept for the next showOverlay) and resumes
    /// every listened node, also when the configuration gave no overlay sprite.
    void hideOverlay();

    /// Paddings of the screen in design units; 0 until setup() reads them.
    int paddingLeft = 0;
    int paddingRight = 0;
    int paddingTop = 0;
    int paddingBottom = 0;
    /// Every node registered with addListener, the most recent first (retained while listed).
    std::vector<engine::RefPtr<engine::Node>> listenedNodes;
    /// The screen's configuration key under "config.ui" ("home", "play", …); empty for the board
    /// layer and for dialogs.
    std::string uiName;
    /// The shared listener; null until the first addListener.
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    /// Dialogs only: the layer that opened the dialog (not owned).
    NLayer* ownerLayer = nullptr;

protected:
    NLayer() = default;

private:
    std::shared_ptr<NButtonEvents> buttonEvents_;
};
