#include "uikit/UiHost.h"

#include "engine/Runtime.h"

namespace {
UiHost& installed() {
    static UiHost* host = new UiHost();  // never destroyed: nodes released at exit may still ask
    return *host;
}
}  // namespace

// Overwrites all three hooks together; one left empty drops its predecessor.
void UiHost::install(UiHost host) { installed() = std::move(host); }

float UiHost::scale() {
    // The factor is set once at start-up; until then (and where no application installed one)
    // lengths are taken as they are configured.
    const UiHost& host = installed();
    const float f = host.layoutScale ? host.layoutScale() : 1.f;
    return f > 0.f ? f : 1.f;
}

// Recomputed per call: a visible 960 x 640 with F 0.5 gives 480 x 320.
engine::Size UiHost::winSize() {
    engine::Size visible = engine::Runtime::getInstance()->getVisibleSize();
    const float f = scale();
    return engine::Size(visible.width * f, visible.height * f);
}

std::string UiHost::suffix(const std::string& kind) {
    const UiHost& host = installed();
    return host.imageSuffix ? host.imageSuffix(kind) : std::string();
}

void UiHost::play(const std::string& sound) {
    const UiHost& host = installed();
    if (host.playSound) host.playSound(sound);
}
