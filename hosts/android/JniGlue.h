#pragma once
/// The JNI side of the Android host: the Java VM kept from JNI_OnLoad, the host classes and
/// methods the glue calls (resolved once, as global references, so that any thread can call
/// them), text conversion between UTF-8 and Java strings, and the system log.
///
/// Why everything is resolved in JNI_OnLoad: `FindClass` searches the class loader of the Java
/// method on the calling thread's stack. Inside JNI_OnLoad that is the loader of the class that
/// loaded the library (the app's own classes); on a thread that native code attached (the
/// game's thread) it is the system class loader, which does not know the app's classes.
///
/// Exported entry points (see JniGlue.cpp): JNI_OnLoad; the alert-dismissed entry of the alert
/// class, `static native void nativeAlertDidDismiss(String identifier, int index)`; and the
/// start-up hook `strandix_android_app_init(JNIEnv*)` the platform layer calls before it starts
/// the engine. The advertising classes' native methods are bound in JNI_OnLoad (JniAdPlugin.h).
#include <jni.h>

#include <memory>
#include <string>

namespace androidglue {

/// The JNI types of the host methods.
inline constexpr const char* kOpenURLSignature = "(Ljava/lang/String;)V";
inline constexpr const char* kShareSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V";
inline constexpr const char* kShowNativeAlertSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)"
    "Ljava/lang/String;";
inline constexpr const char* kAlertDidDismissSignature = "(Ljava/lang/String;I)V";

/// Where the host's classes live, as JNI class paths ("a/b/C").
struct HostClasses {
    /// The app's activity: offers `static void openURL(String)` and, where the app can share,
    /// `static void share(String title, String text, String imagePath, int x, int y)`.
    std::string activity = "org/strandix/host/StrandixActivity";
    /// The app's alert class: offers `static String showNativeAlert(String, String, String,
    /// String, String)` and the native `nativeAlertDidDismiss(String, int)`.
    std::string alert = "org/strandix/host/StrandixAlert";
    /// Shipped with the glue (hosts/android/java): the advertising plug-in interface the app
    /// implements, and the class whose native methods carry the plug-in's events back.
    std::string adPlugin = "org/strandix/host/AdPlugin";
    std::string ads = "org/strandix/host/StrandixAds";
};

/// A host class and its methods as resolved: global references, valid on every thread. A
/// member is null when the class or method does not exist.
struct ResolvedHost {
    HostClasses paths;  ///< what was looked for
    jclass activity = nullptr;
    jmethodID openURL = nullptr;
    jmethodID share = nullptr;
    jclass alert = nullptr;
    jmethodID showNativeAlert = nullptr;
    jclass adPlugin = nullptr;
    jmethodID adInit = nullptr, adCache = nullptr, adIsAvailable = nullptr, adShow = nullptr;
    jclass ads = nullptr;
    ~ResolvedHost();
};

/// Replaces the host classes: resolves them again through the class loader that loaded the
/// library, and binds the native methods of the alert and advertising classes.
void setHostClasses(const HostClasses& classes);
/// What the last resolution found (never null once a VM loaded the library; the previous
/// resolution stays valid for a caller that still holds it).
std::shared_ptr<const ResolvedHost> resolvedHost();

/// JNI_OnLoad's work: keeps `vm`, resolves the host classes from this thread (whose class
/// loader is the app's) and keeps that loader for later resolutions.
void attachToVM(JavaVM* vm, JNIEnv* env);
/// The VM kept by JNI_OnLoad (null before the library was loaded by a VM).
JavaVM* javaVM();
/// Forgets the VM (null) or sets another; tests use it to act as if no VM had loaded the library.
void setJavaVM(JavaVM* vm);
/// The calling thread's JNI environment. A thread that is not attached yet is attached, and
/// detached again when it ends. Null when no VM is known or attaching fails.
JNIEnv* currentEnv();

/// A new local Java string with the text of `utf8` (invalid bytes become U+FFFD); null only
/// when the VM is out of memory (its exception is then cleared).
jstring toJavaString(JNIEnv* env, const std::string& utf8);
/// The UTF-8 text of `s` (a null reference gives the empty text).
std::string fromJavaString(JNIEnv* env, jstring s);

/// When the last call left a Java exception pending: logs `what`, clears it, returns true.
bool clearException(JNIEnv* env, const char* what);
/// Whether `cls` and `method` both resolved; if not, one log line names what is missing (the
/// host call then does nothing).
bool resolvedOrLogged(jclass cls, jmethodID method, const std::string& classPath, const char* name,
                      const char* signature);

/// One line in the system log under `tag` (the Android log on a device, the engine log here).
void systemLog(const std::string& tag, const std::string& line);

}  // namespace androidglue
