#pragma once
/// The desktop runner's host application layer: opens links with the desktop's opener, shows
/// native alerts as an in-game panel, writes shares to the data folder, and installs the
/// simulated advertising network.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Touch.h"
#include "platform/HostBridge.h"

/// Installs the desktop host and the simulated ad network. Call once in main(), after the
/// engine's Files (package root, writable folder) are set up and before the application is
/// launched. Links are really opened only while the runner has a window on a real display
/// (DISPLAY or WAYLAND_DISPLAY set, SDL_VIDEODRIVER not "dummy"/"offscreen"); headless runs log
/// them instead.
/// STRANDIX_OPENER names another opener program; STRANDIX_AD_LOAD_DELAY and
/// STRANDIX_AD_COUNTDOWN (seconds) tune the simulated network.
void installDesktopHost();

/// A full-screen modal panel over the running scene: a dark backdrop, a title, a message and a
/// row of buttons. While it is on screen every touch stops at it.
class DesktopPanel : public engine::Node {
public:
    /// Called with the 0-based index of the pressed button.
    using ButtonHandler = std::function<void(int button)>;

    /// A panel sized to the visible area (autoreleased). Empty button labels are left out.
    static DesktopPanel* create(const std::string& title, const std::string& message,
                                const std::vector<std::string>& buttons, ButtonHandler onButton);
    ~DesktopPanel() override;

    /// Adds the panel to the running scene at local z-order `zOrder` and starts taking every
    /// touch; false (and nothing shown) when no scene is running.
    bool present(int zOrder);
    /// Takes the panel off the screen (no handler is called).
    void close();

    void setMessage(const std::string& message);
    /// Shows a progress bar under the message filled to `fraction` (0..1); negative hides it.
    void setProgress(float fraction);
    float getProgress() const { return progress_; }
    const std::string& getMessage() const { return message_; }
    /// Relabels button `button` (0-based among the shown buttons).
    void setButtonText(int button, const std::string& text);
    int getButtonCount() const { return static_cast<int>(buttons_.size()); }
    /// The centre of button `button` in world space (where a touch presses it).
    engine::Vec2 getButtonCenter(int button) const;
    /// Original index (among the labels given to create) of shown button `button`.
    int getButtonSource(int button) const { return buttons_.at(button).source; }

    /// Called when the panel leaves the scene without close() (the scene was replaced).
    std::function<void()> onLost;
    /// What the back key does while the panel is in front (an alert is cancelled, a video
    /// closed); when empty, the back key goes past the panel to the game.
    std::function<void()> onBack;
    /// The back key: runs `onBack` of the front-most panel of the running scene that has one;
    /// false when there is none.
    static bool backOnFrontPanel();

    void onExit() override;

private:
    struct Button {
        int source;
        engine::Rect rect;  // in panel space
        engine::Node* label;
    };
    DesktopPanel() = default;
    bool initWith(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);
    void stopTouches();

    std::string message_;
    engine::Node* messageLabel_ = nullptr;
    engine::Node* progressBar_ = nullptr;  // a DrawNode, redrawn on change
    float progress_ = -1.f;
    std::vector<Button> buttons_;
    ButtonHandler onButton_;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
    bool closing_ = false;
};

/// The desktop implementation of the host calls.
class DesktopHost : public HostBridge {
public:
    struct Options {
        /// The program that opens an address (looked up in PATH unless it holds a '/').
        std::string opener = "xdg-open";
        /// False: log what would be opened instead of starting the opener.
        bool launch = true;
        /// Folder shares are written to; empty = "shared/" in the engine's writable folder.
        std::string shareDir;
        /// Also require a window (SDL video started) at the time of the call, so headless runs
        /// never start a browser.
        bool requireWindow = false;
    };

    DesktopHost();
    explicit DesktopHost(const Options& options);
    ~DesktopHost() override;

    /// Opens `url` with the opener, as its only argument (no shell), when it is an http, https
    /// or mailto address; anything else is refused and logged.
    void openURL(const std::string& url) override;
    /// Shows the alert as a panel (button 1 reports index -1, button 2 -2, button 3 -3), its
    /// buttons left to right as a desktop or phone dialog has them: 3, 2 (cancel), 1 (default),
    /// and returns its identifier ("alert-1", "alert-2", ...). With no running scene it is answered
    /// with button 1 on the next frame.
    std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                               const std::string& button1, const std::string& button2,
                                               const std::string& button3) override;
    /// Writes the title and text to "share-N.txt" in the share folder and copies the image next
    /// to it as "share-N.png".
    void share(const std::string& title, const std::string& text, const std::string& imagePath, int x,
               int y) override;

    /// Whether `url` is an address the desktop host opens (http, https, mailto; no control
    /// characters).
    static bool isOpenableUrl(const std::string& url);
    /// The panel of alert `identifier` while it is on screen, else null.
    DesktopPanel* getAlertPanel(const std::string& identifier) const;
    /// The text file written by the last share (empty before any).
    const std::string& getLastShareFile() const { return lastShareFile_; }

private:
    bool startOpener(const std::string& url);
    void deliverDismissal(const std::string& identifier, int index);

    Options options_;
    int alertCount_ = 0;
    std::map<std::string, engine::RefPtr<DesktopPanel>> alerts_;
    std::string lastShareFile_;
};
