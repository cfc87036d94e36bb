#include "hosts/android/JniGlue.h"

#include <pthread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Runtime.h"
#include "engine/sdl/Backend.h"
#include "hosts/android/AndroidHost.h"
#include "hosts/android/JniAdPlugin.h"
#include "platform/HostBridge.h"
#include "platform/NAd.h"
#include "platform/NativeAlert.h"
#include "platform/NativeBridge.h"
#include "platform/NativeShare.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace androidglue {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// The host classes, what they resolved to, and the class loader that loaded the library. The
// resolution is replaced whole (a caller on another thread keeps the one it took).
std::mutex g_hostMutex;
// Never destroyed: deleting its references while the process exits could race the VM's own end.
std::shared_ptr<const ResolvedHost>& g_resolved =
    *new std::shared_ptr<const ResolvedHost>(std::make_shared<ResolvedHost>());
jobject g_loader = nullptr;  // global reference; null when no host class was found at load

// Threads that the glue attached are detached when they end: the key's destructor runs then.
pthread_key_t detachKey() {
    static const pthread_key_t key = [] {
        pthread_key_t k;
        pthread_key_create(&k, [](void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); });
        return k;
    }();
    return key;
}

constexpr char32_t kReplacement = 0xFFFD;

/// Decodes one UTF-8 sequence at s[i], advancing i; malformed input yields U+FFFD.
char32_t decodeUtf8(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; return kReplacement; }
    size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
            i = k;  // resume at the byte that broke the sequence
            return kReplacement;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    i = k;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

ResolvedHost::~ResolvedHost() {
    JNIEnv* env = currentEnv();
    if (!env) return;
    for (jclass c : {activity, alert, adPlugin, ads})
        if (c) env->DeleteGlobalRef(c);
}

namespace {

/// The class at `path` as a new local reference, or null (no exception left pending). Through
/// the library's class loader when one was kept, so that it works on any thread.
jclass findClass(JNIEnv* env, const std::string& path) {
    jclass cls = nullptr;
    if (g_loader) {
        std::string binaryName = path;
        for (char& c : binaryName)
            if (c == '/') c = '.';
        jclass loaderClass = env->GetObjectClass(g_loader);
        jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        env->DeleteLocalRef(loaderClass);
        jstring name = toJavaString(env, binaryName);
        if (loadClass && name) cls = static_cast<jclass>(env->CallObjectMethod(g_loader, loadClass, name));
        if (name) env->DeleteLocalRef(name);
    } else {
        cls = env->FindClass(path.c_str());
    }
    if (env->ExceptionCheck()) {  // ClassNotFoundException, NoClassDefFoundError
        env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        cls = nullptr;
    }
    return cls;
}

jclass globalClass(JNIEnv* env, const std::string& path) {
    jclass local = findClass(env, path);
    if (!local) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

/// A method id, or null when there is none (its NoSuchMethodError cleared).
jmethodID methodId(JNIEnv* env, jclass cls, const char* name, const char* signature, bool isStatic) {
    if (!cls) return nullptr;
    jmethodID m = isStatic ? env->GetStaticMethodID(cls, name, signature) : env->GetMethodID(cls, name, signature);
    if (env->ExceptionCheck()) env->ExceptionClear();
    return m;
}

void alertDidDismissEntry(JNIEnv* env, jclass, jstring identifier, jint index);

/// Binds `nativeAlertDidDismiss` of the alert class, which may sit at another path than the
/// one its exported name gives.
void bindAlertEntry(JNIEnv* env, jclass alert, const std::string& path) {
    JNINativeMethod method{const_cast<char*>("nativeAlertDidDismiss"), const_cast<char*>(kAlertDidDismissSignature),
                           reinterpret_cast<void*>(&alertDidDismissEntry)};
    if (env->RegisterNatives(alert, &method, 1) != JNI_OK) {
        env->ExceptionClear();
        systemLog("strandix", "host method " + path + ".nativeAlertDidDismiss" + kAlertDidDismissSignature +
                                  " not found");
    }
}

std::shared_ptr<const ResolvedHost> resolve(JNIEnv* env, const HostClasses& classes) {
    auto r = std::make_shared<ResolvedHost>();
    r->paths = classes;
    r->activity = globalClass(env, classes.activity);
    r->openURL = methodId(env, r->activity, "openURL", kOpenURLSignature, true);
    r->share = methodId(env, r->activity, "share", kShareSignature, true);
    r->alert = globalClass(env, classes.alert);
    r->showNativeAlert = methodId(env, r->alert, "showNativeAlert", kShowNativeAlertSignature, true);
    if (r->alert) bindAlertEntry(env, r->alert, classes.alert);
    r->adPlugin = globalClass(env, classes.adPlugin);
    r->adInit = methodId(env, r->adPlugin, "init", "()V", false);
    r->adCache = methodId(env, r->adPlugin, "cache", "(Ljava/lang/String;)V", false);
    r->adIsAvailable = methodId(env, r->adPlugin, "isAvailable", "(Ljava/lang/String;)Z", false);
    r->adShow = methodId(env, r->adPlugin, "show", "(Ljava/lang/String;)V", false);
    r->ads = globalClass(env, classes.ads);
    if (r->ads) bindAdNatives(env, r->ads, classes.ads, classes.adPlugin);
    return r;
}

/// Keeps the class loader of the first host class found from this thread (JNI_OnLoad's, whose
/// loader is the one that loaded the library).
void keepLoader(JNIEnv* env, const HostClasses& classes) {
    for (const std::string* path : {&classes.activity, &classes.alert, &classes.ads, &classes.adPlugin}) {
        jclass cls = env->FindClass(path->c_str());
        if (!cls) {
            env->ExceptionClear();
            continue;
        }
        jclass classClass = env->GetObjectClass(cls);
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        jobject loader = getLoader ? env->CallObjectMethod(cls, getLoader) : nullptr;
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(classClass);
        env->DeleteLocalRef(cls);
        if (loader) {
            g_loader = env->NewGlobalRef(loader);
            env->DeleteLocalRef(loader);
            return;
        }
    }
}

}  // namespace

void attachToVM(JavaVM* vm, JNIEnv* env) {
    g_vm = vm;
    std::lock_guard<std::mutex> lock(g_hostMutex);
    if (g_loader) env->DeleteGlobalRef(g_loader);
    g_loader = nullptr;
    const HostClasses classes = g_resolved->paths;
    keepLoader(env, classes);
    g_resolved = resolve(env, classes);
}

void setHostClasses(const HostClasses& classes) {
    JNIEnv* env = currentEnv();
    std::shared_ptr<const ResolvedHost> previous;  // released outside the lock
    std::lock_guard<std::mutex> lock(g_hostMutex);
    previous = std::move(g_resolved);
    if (env) {
        g_resolved = resolve(env, classes);
    } else {
        auto unresolved = std::make_shared<ResolvedHost>();
        unresolved->paths = classes;
        g_resolved = std::move(unresolved);
    }
}

std::shared_ptr<const ResolvedHost> resolvedHost() {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    return g_resolved;
}

bool resolvedOrLogged(jclass cls, jmethodID method, const std::string& classPath, const char* name,
                      const char* signature) {
    if (cls && method) return true;
    systemLog("strandix", cls ? "host method " + classPath + "." + name + signature + " not found"
                              : "host class " + classPath + " not found");
    return false;
}

JavaVM* javaVM() { return g_vm; }
void setJavaVM(JavaVM* vm) { g_vm = vm; }

JNIEnv* currentEnv() {
    JavaVM* vm = g_vm;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("strandix-native"), nullptr};
#ifdef __ANDROID__
    const jint attached = vm->AttachCurrentThread(&env, &args);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (attached != JNI_OK) return nullptr;
    pthread_setspecific(detachKey(), vm);
    return env;
}

// Java strings are UTF-16; the JNI "UTF" calls speak a modified UTF-8 that differs for
// characters outside the basic plane and for NUL, so the conversion goes through UTF-16 here.
jstring toJavaString(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (v >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (v & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    jstring s = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (!s) clearException(env, "converting a text to a Java string");
    return s;
}

std::string fromJavaString(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    std::vector<jchar> units(static_cast<size_t>(n));
    if (n > 0) env->GetStringRegion(s, 0, n, units.data());
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);  // a lone surrogate has no UTF-8 form
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

bool clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    systemLog("strandix", std::string("host call failed: ") + what);
    return true;
}

void systemLog(const std::string& tag, const std::string& line) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, tag.c_str(), "%s", line.c_str());
#else
    engine::log("%s", (tag + ": " + line).c_str());
#endif
}

}  // namespace androidglue

// The bridges the game calls into the host are part of the library whatever the game uses of
// them yet, so the host (and the glue's tests) always find them.
__attribute__((used)) static const void* const kBridges[] = {
    reinterpret_cast<const void*>(&NativeBridge::openUrl),
    reinterpret_cast<const void*>(&NativeShare::share),
    reinterpret_cast<const void*>(&NativeAlert::show),
};

// ---- exported entry points ------------------------------------------------------------------

namespace androidglue {
namespace {

// The host calls this on its own (UI) thread; the alert registry belongs to the game's thread,
// so the dismissal is handed over and runs at the start of the next frame.
void alertDidDismissEntry(JNIEnv* env, jclass, jstring identifier, jint index) {
    engine::Runtime::getInstance()->getScheduler()->performInMainThread(
        [id = fromJavaString(env, identifier), i = static_cast<int>(index)] { NativeAlert::alertDidDismiss(id, i); });
}

}  // namespace
}  // namespace androidglue

extern "C" {

/// The VM loads the library: keep the VM, resolve the host classes while this thread's class
/// loader is the app's, make the JNI host the game's host and the JNI plug-in its advertising.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    androidglue::attachToVM(vm, env);
    engine::sdl::install();
#ifdef __ANDROID__
    // The engine's log lines go to the system log too (stderr goes nowhere on a phone).
    engine::setLogSink([](const char* line) { __android_log_print(ANDROID_LOG_DEBUG, "strandix", "%s", line); });
#endif
    setHostBridge(std::make_unique<AndroidHost>());
    NAd::getInstance()->setPlugin(androidglue::jniAdPlugin());
    return JNI_VERSION_1_6;
}

/// The alert-dismissed entry of the default alert class.
JNIEXPORT void JNICALL Java_org_strandix_host_StrandixAlert_nativeAlertDidDismiss(JNIEnv* env, jclass cls,
                                                                                  jstring identifier, jint index) {
    androidglue::alertDidDismissEntry(env, cls, identifier, index);
}

/// The start-up hook: called by the platform layer before it starts the engine.
JNIEXPORT void strandix_android_app_init(JNIEnv* env) {
    (void)env;
    initApplicationInstance();
}

}  // extern "C"
