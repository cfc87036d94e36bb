#pragma once
/// The host application layer the game runs inside, as the game's bridges call it. Each
/// platform implements it once: the desktop runner (hosts/desktop/DesktopHost.*) and the
/// Android glue (hosts/android/, over JNI). With none installed, a quiet null host is used:
/// every call does nothing, as when the host's methods cannot be found.
///
/// All calls are made on the engine's main thread, and the host delivers alert dismissals
/// (`NativeAlert::alertDidDismiss`) on that thread too.
#include <memory>
#include <optional>
#include <string>

namespace engine { class Application; }

class HostBridge {
public:
    virtual ~HostBridge() = default;
    /// Asks the host to open the web address `url` (UTF-8; may be empty).
    virtual void openURL(const std::string& url) = 0;
    /// Asks the host to show an alert with up to three buttons (empty labels are left out by
    /// the host). Returns the identifier the host gives the alert, or nothing when no alert
    /// could be shown (then nothing is ever dismissed).
    virtual std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                                       const std::string& button1, const std::string& button2,
                                                       const std::string& button3) = 0;
    /// Shares a title, a text and an image file (a writable-folder path) from the popover point
    /// (x, y) in design points. Hosts that cannot share do nothing (the default).
    virtual void share(const std::string& title, const std::string& text, const std::string& imagePath,
                       int x, int y) {
        (void)title; (void)text; (void)imagePath; (void)x; (void)y;
    }
    /// One line in the host's system log under `tag` (default: the engine log).
    virtual void systemLog(const std::string& tag, const std::string& line);
};

/// Installs the host the bridges talk to, replacing (and destroying) the previous one; null
/// restores the null host.
void setHostBridge(std::unique_ptr<HostBridge> host);
/// The installed host (never null).
HostBridge* getHostBridge();

/// The application-initialisation hook the host calls before it starts the engine: logs a line
/// under the tag "main", creates the application delegate and installs it as the single
/// application instance, destroying any previous one. Returns the new instance (owned here).
/// Defined at the top of the game (screens/AppInit.cpp), which knows the first screen.
engine::Application* initApplicationInstance();
