/*
 * Joins the game's advertising facade to a Java object in both directions. Outgoing calls run at
 * once on the calling thread through callPlugin, which looks up the installed object and the
 * method id for each call. Incoming events enter through native methods that bindAdNatives
 * registers; they copy their arguments and queue them with post for the game's thread. The
 * installed object is the state both sides share, guarded by a mutex because install may run on
 * another thread.
 */
#include "hosts/android/JniAdPlugin.h"

#include <iterator>
#include <mutex>
#include <utility>

#include "engine/Runtime.h"
#include "hosts/android/JniGlue.h"

namespace androidglue {

namespace {

// The Java plug-in the app installed (a global reference), set from the app's thread and
// called from the game's.
std::mutex g_pluginMutex;
jobject g_javaPlugin = nullptr;

/// A local reference to the installed Java plug-in, or null.
jobject installedPlugin(JNIEnv* env) {
    // The lock covers making the local reference, or install could delete the global one in
    // between. The local reference then keeps the object alive after unlocking, so Java runs
    // without the lock held and may itself call install.
    std::lock_guard<std::mutex> lock(g_pluginMutex);
    return g_javaPlugin ? env->NewLocalRef(g_javaPlugin) : nullptr;
}

/// Runs `call(env, plugin, method)` on the installed Java plug-in when there is one and the
/// interface has `method`; what it throws is logged and cleared.
template <class Call>
void callPlugin(jmethodID ResolvedHost::*method, const char* name, const char* signature, Call call) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    const auto host = resolvedHost();
    if (!resolvedOrLogged(host->adPlugin, host.get()->*method, host->paths.adPlugin, name, signature)) return;
    jobject plugin = installedPlugin(env);
    if (!plugin) {
        // The flag belongs to one instantiation of this template, and each caller passes its own
        // lambda type, so init, cache, isAvailable and show each log this line at most once.
        static std::once_flag logged;
        std::call_once(logged, [] { systemLog("strandix", "no advertising plug-in installed (StrandixAds.install)"); });
        return;
    }
    call(env, plugin, host.get()->*method);
    clearException(env, name);
    env->DeleteLocalRef(plugin);
}

/// Carries `event` to the facade at the next frame, on the game's thread.
template <class Event>
void post(Event event) {
    // The queued event holds the plug-in weakly and reads the listener only on delivery: a
    // listener changed in the meantime gets the event, and with none set it is dropped.
    std::weak_ptr<JniAdPlugin> plugin = jniAdPlugin();
    engine::Runtime::getInstance()->getScheduler()->performInMainThread([plugin, event = std::move(event)] {
        if (auto p = plugin.lock())
            if (AdListener* listener = p->getListener()) event(listener);
    });
}

// ---- the native methods of the advertising class ------------------------------------------------

void JNICALL install(JNIEnv* env, jclass, jobject plugin) {
    // The argument is a local reference that ends with this native call, hence the global one.
    // Null uninstalls the current plug-in.
    jobject global = plugin ? env->NewGlobalRef(plugin) : nullptr;
    std::lock_guard<std::mutex> lock(g_pluginMutex);
    if (g_javaPlugin) env->DeleteGlobalRef(g_javaPlugin);
    g_javaPlugin = global;
}

void JNICALL didReceiveAd(JNIEnv* env, jclass, jstring name) {
    // The name is converted here, not in the lambda, because the jstring is valid only on this
    // thread and during this call.
    post([n = fromJavaString(env, name)](AdListener* l) { l->adViewDidReceiveAd(n); });
}

void JNICALL didFailToReceiveAd(JNIEnv* env, jclass, jstring name, jstring message) {
    post([n = fromJavaString(env, name), m = fromJavaString(env, message)](AdListener* l) {
        l->adViewDidFailToReceiveAdWithError(n, m);
    });
}

void JNICALL willPresentScreen(JNIEnv* env, jclass, jstring name) {
    post([n = fromJavaString(env, name)](AdListener* l) { l->adViewWillPresentScreen(n); });
}

void JNICALL willDismissScreen(JNIEnv* env, jclass, jstring name) {
    post([n = fromJavaString(env, name)](AdListener* l) { l->adViewWillDismissScreen(n); });
}

void JNICALL didDismissScreen(JNIEnv* env, jclass, jstring name) {
    post([n = fromJavaString(env, name)](AdListener* l) { l->adViewDidDismissScreen(n); });
}

void JNICALL willLeaveApplication(JNIEnv* env, jclass, jstring name) {
    post([n = fromJavaString(env, name)](AdListener* l) { l->adViewWillLeaveApplication(n); });
}

void JNICALL reward(JNIEnv* env, jclass, jstring name, jstring currency, jdouble amount) {
    post([n = fromJavaString(env, name), c = fromJavaString(env, currency), amount](AdListener* l) {
        l->reward(n, c, amount);
    });
}

void JNICALL didFailToPresent(JNIEnv* env, jclass, jstring name, jstring message) {
    post([n = fromJavaString(env, name), m = fromJavaString(env, message)](AdListener* l) {
        l->adViewDidFailToPresentWithError(n, m);
    });
}

constexpr const char* kPlacement = "(Ljava/lang/String;)V";
constexpr const char* kPlacementAndMessage = "(Ljava/lang/String;Ljava/lang/String;)V";

}  // namespace

std::shared_ptr<JniAdPlugin> jniAdPlugin() {
    // This static reference keeps the plug-in alive for the process, so the weak pointers in post
    // can still be locked when a frame delivers their events.
    static const auto plugin = std::make_shared<JniAdPlugin>();
    return plugin;
}

void bindAdNatives(JNIEnv* env, jclass ads, const std::string& path, const std::string& pluginPath) {
    // A pluginPath of "a/b/AdPlugin" gives "(La/b/AdPlugin;)V". The string must stay alive until
    // RegisterNatives, since the table keeps only its c_str().
    const std::string installSignature = "(L" + pluginPath + ";)V";
    const auto native = [](const char* name, const char* signature, auto* fn) {
        return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(fn)};
    };
    // The casts hide the function types from the compiler, so each signature must be kept in step
    // with its C++ parameters by hand: the D in reward's is its jdouble.
    const JNINativeMethod methods[] = {
        native("install", installSignature.c_str(), &install),
        native("adViewDidReceiveAd", kPlacement, &didReceiveAd),
        native("adViewDidFailToReceiveAdWithError", kPlacementAndMessage, &didFailToReceiveAd),
        native("adViewWillPresentScreen", kPlacement, &willPresentScreen),
        native("adViewWillDismissScreen", kPlacement, &willDismissScreen),
        native("adViewDidDismissScreen", kPlacement, &didDismissScreen),
        native("adViewWillLeaveApplication", kPlacement, &willLeaveApplication),
        native("reward", "(Ljava/lang/String;Ljava/lang/String;D)V", &reward),
        native("adViewDidFailToPresentWithError", kPlacementAndMessage, &didFailToPresent),
    };
    if (env->RegisterNatives(ads, methods, static_cast<jint>(std::size(methods))) != JNI_OK) {
        // A name or signature the class lacks raises NoSuchMethodError, which would otherwise stay
        // pending in the caller's further JNI work.
        env->ExceptionClear();
        systemLog("strandix", "the native methods of " + path + " do not match the game's; no advertising events");
    }
}

void JniAdPlugin::init() {
    callPlugin(&ResolvedHost::adInit, "init", "()V",
               [](JNIEnv* env, jobject p, jmethodID m) { env->CallVoidMethod(p, m); });
}

void JniAdPlugin::cache(const std::string& name) {
    // Capturing the name by reference works because callPlugin runs the lambda before returning;
    // the lambdas given to post run later and own copies.
    callPlugin(&ResolvedHost::adCache, "cache", "(Ljava/lang/String;)V", [&](JNIEnv* env, jobject p, jmethodID m) {
        if (jstring n = toJavaString(env, name)) {
            env->CallVoidMethod(p, m, n);
            env->DeleteLocalRef(n);
        }
    });
}

bool JniAdPlugin::isAvailable(const std::string& name) {
    bool available = false;
    callPlugin(&ResolvedHost::adIsAvailable, "isAvailable", "(Ljava/lang/String;)Z",
               [&](JNIEnv* env, jobject p, jmethodID m) {
                   if (jstring n = toJavaString(env, name)) {
                       // After a throw the returned value means nothing, so it counts as false.
                       // The exception stays pending for callPlugin to log and clear;
                       // DeleteLocalRef is allowed meanwhile.
                       available = env->CallBooleanMethod(p, m, n) == JNI_TRUE && !env->ExceptionCheck();
                       env->DeleteLocalRef(n);
                   }
               });
    return available;
}

void JniAdPlugin::show(const std::string& name) {
    callPlugin(&ResolvedHost::adShow, "show", "(Ljava/lang/String;)V", [&](JNIEnv* env, jobject p, jmethodID m) {
        if (jstring n = toJavaString(env, name)) {
            env->CallVoidMethod(p, m, n);
            env->DeleteLocalRef(n);
        }
    });
}

}  // namespace androidglue
