#pragma once
/// Calls into the host application that are not alerts or sharing.
#include <string>

class NativeBridge {
public:
    /// Asks the host to open the web address `url` (the host decides what it accepts); does
    /// nothing when the host offers no way to open links.
    static void openUrl(const std::string& url);
};
