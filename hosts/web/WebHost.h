#pragma once
/// The browser's host application layer: links open in a new tab; shares go through the
/// browser's share sheet where it has one (the text only: the picture is in the page's memory);
/// alerts are not shown (the game goes on as when a host has none); log lines go to the
/// page's console only when the page asks for them (?verbose).
#include <optional>
#include <string>

#include "platform/HostBridge.h"

class WebHost : public HostBridge {
public:
    void openURL(const std::string& url) override;
    std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                               const std::string& button1, const std::string& button2,
                                               const std::string& button3) override;
    void share(const std::string& title, const std::string& text, const std::string& imagePath, int x,
               int y) override;
};
