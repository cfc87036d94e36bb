#include "hosts/android/JniGlue.h"

#include <memory>
#include <vector>

#include "engine/Runtime.h"
#include "engine/sdl/Backend.h"
#include "hosts/android/AndroidHost.h"
#include "platform/HostBridge.h"
#include "platform/NativeAlert.h"
#include "platform/NativeBridge.h"
#include "platform/NativeShare.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace androidglue {

namespace {

JavaVM* g_vm = nullptr;

HostClasses& classes() {
    static HostClasses c;
    return c;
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

void setHostClasses(const HostClasses& c) { classes() = c; }
const HostClasses& hostClasses() { return classes(); }

JavaVM* javaVM() { return g_vm; }
void setJavaVM(JavaVM* vm) { g_vm = vm; }

JNIEnv* currentEnv() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got == JNI_EDETACHED && g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    return nullptr;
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

std::optional<StaticMethod> findStaticMethod(JNIEnv* env, const std::string& classPath, const char* name,
                                             const char* signature) {
    jclass cls = env->FindClass(classPath.c_str());
    if (!cls) {
        env->ExceptionClear();
        systemLog("strandix", "host class " + classPath + " not found");
        return std::nullopt;
    }
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        systemLog("strandix", "host method " + classPath + "." + name + signature + " not found");
        return std::nullopt;
    }
    return StaticMethod{cls, method};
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

namespace {

void alertDidDismissEntry(JNIEnv* env, jclass, jstring identifier, jint index) {
    NativeAlert::alertDidDismiss(androidglue::fromJavaString(env, identifier), static_cast<int>(index));
}

}  // namespace

bool androidglue::registerAlertEntry(JNIEnv* env) {
    auto method = JNINativeMethod{const_cast<char*>("nativeAlertDidDismiss"),
                                  const_cast<char*>("(Ljava/lang/String;I)V"),
                                  reinterpret_cast<void*>(&alertDidDismissEntry)};
    jclass cls = env->FindClass(hostClasses().alert.c_str());
    if (!cls) {
        env->ExceptionClear();
        systemLog("strandix", "host class " + hostClasses().alert + " not found");
        return false;
    }
    const bool ok = env->RegisterNatives(cls, &method, 1) == JNI_OK;
    if (!ok) clearException(env, "registering the alert entry");
    env->DeleteLocalRef(cls);
    return ok;
}

extern "C" {

/// The VM loads the library: keep the VM and make the JNI host the game's host.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    androidglue::setJavaVM(vm);
    engine::sdl::install();
    setHostBridge(std::make_unique<AndroidHost>());
    return JNI_VERSION_1_6;
}

/// The alert-dismissed entry of the default alert class.
JNIEXPORT void JNICALL Java_org_strandix_host_StrandixAlert_nativeAlertDidDismiss(JNIEnv* env, jclass cls,
                                                                                  jstring identifier, jint index) {
    alertDidDismissEntry(env, cls, identifier, index);
}

/// The start-up hook: called by the platform layer before it starts the engine.
JNIEXPORT void strandix_android_app_init(JNIEnv* env) {
    (void)env;
    initApplicationInstance();
}

}  // extern "C"
