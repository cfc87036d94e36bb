#pragma once
/// The JNI side of the Android host: the Java VM kept from JNI_OnLoad, the host classes the
/// glue calls (settings, not literals), text conversion between UTF-8 and Java strings, and
/// static host-method calls that survive a missing class or method.
///
/// Exported entry points (see JniGlue.cpp): JNI_OnLoad; the alert-dismissed entry of the alert
/// class, `static native void nativeAlertDidDismiss(String identifier, int index)`; and the
/// start-up hook `strandix_android_app_init(JNIEnv*)` the platform layer calls before it starts
/// the engine.
#include <jni.h>

#include <optional>
#include <string>

namespace androidglue {

/// Where the host's static methods live, as JNI class paths ("a/b/C").
struct HostClasses {
    /// Offers `static void openURL(String)`.
    std::string activity = "org/strandix/host/StrandixActivity";
    /// Offers `static String showNativeAlert(String, String, String, String, String)` and the
    /// native `nativeAlertDidDismiss(String, int)`.
    std::string alert = "org/strandix/host/StrandixAlert";
};

/// Replaces the host classes (before the first call into the host).
void setHostClasses(const HostClasses& classes);
const HostClasses& hostClasses();

/// The VM kept by JNI_OnLoad (null before the library was loaded by a VM).
JavaVM* javaVM();
/// Keeps `vm` (JNI_OnLoad does this).
void setJavaVM(JavaVM* vm);
/// The calling thread's JNI environment, attaching the thread when it is not yet; null when no
/// VM is known or attaching fails.
JNIEnv* currentEnv();

/// A new local Java string with the text of `utf8` (invalid bytes become U+FFFD); null only
/// when the VM is out of memory (its exception is then cleared).
jstring toJavaString(JNIEnv* env, const std::string& utf8);
/// The UTF-8 text of `s` (a null reference gives the empty text).
std::string fromJavaString(JNIEnv* env, jstring s);

/// The static method `name` with JNI type `signature` of class `classPath`, or nothing (with
/// one log line and no pending exception) when the class or method does not exist. The class
/// is a new local reference the caller deletes.
struct StaticMethod {
    jclass cls;
    jmethodID method;
};
std::optional<StaticMethod> findStaticMethod(JNIEnv* env, const std::string& classPath, const char* name,
                                             const char* signature);
/// When the last call left a Java exception pending: logs `what`, clears it, returns true.
bool clearException(JNIEnv* env, const char* what);

/// Binds the alert-dismissed entry to the configured alert class by hand (for hosts whose
/// alert class is not the default one, whose exported name the VM finds by itself).
bool registerAlertEntry(JNIEnv* env);

/// One line in the system log under `tag` (the Android log on a device, the engine log here).
void systemLog(const std::string& tag, const std::string& line);

}  // namespace androidglue
