/*
 * Forwards the address unchanged to the host installed at that moment.
 */
#include "platform/NativeBridge.h"

#include "platform/HostBridge.h"

void NativeBridge::openUrl(const std::string& url) { getHostBridge()->openURL(url); }
