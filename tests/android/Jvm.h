#pragma once
// One real Java VM for the whole test run (a process can create only one), with -Xcheck:jni,
// and the glue library loaded into it the way an app loads it: by a class of the app's own
// class loader, not the system class path. Helpers reach the Java stand-ins through that
// loader, and check after every test that the VM's JNI checks found nothing.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

namespace jvmtest {

/// The VM (created before the first test).
JavaVM* vm();
/// The engine log lines since the last clearLog().
const std::vector<std::string>& log();
void clearLog();
bool logged(const std::string& text);

/// A host class by binary name ("org.strandix.host.StrandixActivity"), through the app's class
/// loader; a new local reference.
jclass hostClass(JNIEnv* env, const char* name);
/// Calls `static void name()` (or `(String)V`, `(String, int)V`, `(String, boolean)V`) on a host class.
void callStatic(JNIEnv* env, const char* cls, const char* name);
void callStatic(JNIEnv* env, const char* cls, const char* name, const std::string& arg);
void callStatic(JNIEnv* env, const char* cls, const char* name, const std::string& arg, int number);
void callStatic(JNIEnv* env, const char* cls, const char* name, const std::string& arg, bool flag);
/// `static String name()` of a host class, as UTF-8.
std::string stringResult(JNIEnv* env, const char* cls, const char* name);
/// A static byte[] field of a host class as bytes; "<null>" for a null array.
std::string bytesField(JNIEnv* env, const char* cls, const char* field);
int intField(JNIEnv* env, const char* cls, const char* field);
/// How many threads the VM knows of.
int threadCount(JNIEnv* env);

/// Forgets what the VM printed and what the engine logged so far.
void startWatching();
/// Fails the test when a Java exception is left pending on `env` or the VM's JNI checks
/// printed a warning since startWatching().
void expectVmClean(JNIEnv* env);

/// A fixture on the thread that made the VM, watching it from SetUp to TearDown.
class JvmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    JNIEnv* env = nullptr;
};

}  // namespace jvmtest
