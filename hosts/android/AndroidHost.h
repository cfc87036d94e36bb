#pragma once
/// The host calls of the game over JNI: links through the activity class's `openURL`, shares
/// through its `share`, alerts through the alert class's `showNativeAlert`, the system log.
/// Every call works on any thread (the classes were resolved when the library was loaded).
/// JNI_OnLoad installs it as the game's host.
#include "platform/HostBridge.h"

class AndroidHost : public HostBridge {
public:
    /// Calls `openURL(String)` on the activity class; nothing when it cannot be found.
    void openURL(const std::string& url) override;
    /// Calls `showNativeAlert` with the five texts and returns the identifier it gives; nothing
    /// when the method cannot be found, throws, or returns null.
    std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                               const std::string& button1, const std::string& button2,
                                               const std::string& button3) override;
    /// Calls `share` on the activity class with the image's full path (a relative path is in the
    /// writable folder); nothing when the activity cannot share.
    void share(const std::string& title, const std::string& text, const std::string& imagePath, int x,
               int y) override;
    void systemLog(const std::string& tag, const std::string& line) override;
};
