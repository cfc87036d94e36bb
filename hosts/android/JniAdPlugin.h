#pragma once
/// The advertising plug-in of the Android host. The facade's calls go to the Java object the
/// app installed with `StrandixAds.install(AdPlugin)` (both in hosts/android/java); the events
/// that object reports through StrandixAds' static native methods come back to the facade on
/// the game's thread, in the order they were reported: whatever thread reports them, they are
/// queued and delivered at the start of the next frame (as the desktop's simulated network
/// delivers its own).
#include <jni.h>

#include <memory>
#include <string>

#include "platform/AdPlugin.h"

namespace androidglue {

class JniAdPlugin : public AdPlugin {
public:
    /// Each calls the installed Java plug-in on the calling thread; with none installed (or its
    /// interface not found) nothing happens and one line is logged.
    void init() override;
    void setListener(AdListener* listener) override { listener_ = listener; }
    void cache(const std::string& name) override;
    /// False when no Java plug-in is installed or it throws.
    bool isAvailable(const std::string& name) override;
    void show(const std::string& name) override;

    /// Where queued events go (game thread only).
    AdListener* getListener() const { return listener_; }

private:
    AdListener* listener_ = nullptr;
};

/// The process's plug-in (JNI_OnLoad installs it in the facade).
std::shared_ptr<JniAdPlugin> jniAdPlugin();
/// Binds the native methods of the advertising class `ads` (found at `path`) whose install
/// method takes the plug-in interface at `pluginPath`.
void bindAdNatives(JNIEnv* env, jclass ads, const std::string& path, const std::string& pluginPath);

}  // namespace androidglue
