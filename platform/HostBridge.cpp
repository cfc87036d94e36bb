#include "platform/HostBridge.h"

#include "engine/Log.h"

namespace {

/// The host used when none is installed: as if the host offered none of its methods.
class NullHost : public HostBridge {
public:
    void openURL(const std::string&) override {}
    std::optional<std::string> showNativeAlert(const std::string&, const std::string&, const std::string&,
                                               const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

std::unique_ptr<HostBridge>& installedHost() {
    static std::unique_ptr<HostBridge> host;
    return host;
}

}  // namespace

void HostBridge::systemLog(const std::string& tag, const std::string& line) {
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    engine::log("%s", (tag + ": " + line).c_str());
}

// The assignment destroys the previous host, so a pointer kept from getHostBridge dangles
// afterwards.
void setHostBridge(std::unique_ptr<HostBridge> host) { installedHost() = std::move(host); }

HostBridge* getHostBridge() {
    static NullHost nullHost;
    HostBridge* host = installedHost().get();
    return host ? host : &nullHost;
}
