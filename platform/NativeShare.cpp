/*
 * Forwards the share request unchanged; the null host inherits the do-nothing default.
 */
#include "platform/NativeShare.h"

#include "platform/HostBridge.h"

void NativeShare::share(const std::string& title, const std::string& text, const std::string& imagePath, int x,
                        int y) {
    getHostBridge()->share(title, text, imagePath, x, y);
}
