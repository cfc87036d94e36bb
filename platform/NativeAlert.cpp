#include "platform/NativeAlert.h"

#include <map>
#include <utility>

#include "platform/HostBridge.h"

namespace {

struct Pending {
    int tag;
    NativeAlert::Callback callback;
};

/// Alerts shown with a callback, by the identifier the host gave them (main thread only).
std::map<std::string, Pending>& registry() {
    static std::map<std::string, Pending> alerts;
    return alerts;
}

}  // namespace

void NativeAlert::showWithCallback(const std::string& title, const std::string& message, const std::string& button1,
                                   const std::string& button2, const std::string& button3, int tag,
                                   const Callback& callback) {
    std::optional<std::string> identifier =
        getHostBridge()->showNativeAlert(title, message, button1, button2, button3);
    if (!identifier || !callback) return;
    registry()[*identifier] = Pending{tag, callback};
}

void NativeAlert::show(const std::string& title, const std::string& message, const std::string& button1) {
    showWithCallback(title, message, button1, "", "", 0, nullptr);
}

NativeAlert::ButtonType NativeAlert::buttonTypeForIndex(int index) {
    if (index == -1) return ButtonType::DEFAULT;
    if (index == -2) return ButtonType::CANCEL;
    return ButtonType::OTHER;
}

void NativeAlert::alertDidDismiss(const std::string& identifier, int index) {
    auto found = registry().find(identifier);
    if (found == registry().end()) return;
    Pending pending = std::move(found->second);
    // Forgotten before the callback runs: a callback that shows another alert which the host
    // gives the same identifier keeps that new registration.
    registry().erase(found);
    if (pending.callback) pending.callback(pending.tag, buttonTypeForIndex(index));
}

size_t NativeAlert::pendingCount() { return registry().size(); }

bool NativeAlert::isPending(const std::string& identifier) { return registry().count(identifier) != 0; }
