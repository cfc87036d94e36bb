/*
 * Starts one Java VM for the test process, loads the glue library into it and gives tests short
 * calls into Java classes. A global test environment creates the VM, then the class loader, then
 * loads the library through a class of that loader. The VM handle and the loader stay in
 * file-level variables, so the helpers work only once that set-up has run. What the VM prints and
 * what the engine logs gather in two buffers: startWatching empties both, and expectVmClean
 * searches the VM's.
 */
#include "tests/android/Jvm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/Log.h"

namespace jvmtest {

namespace {

JavaVM* g_vm = nullptr;
jobject g_appLoader = nullptr;  // the class loader of the app's classes (a global reference)
std::vector<std::string> g_log;
std::string g_vmOutput;  // what the VM printed (its JNI checks warn here)

// Keeps a copy of each message and still prints it. Formatting uses up a va_list, so the first
// pass works on a copy and leaves args for vfprintf. vsnprintf returns the length the whole text
// would have had: a message of 3000 characters gives 3000 while the buffer holds 2047, hence the
// limit on what is appended.
jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
    char buffer[2048];
    va_list copy;
    va_copy(copy, args);
    const int n = vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) g_vmOutput.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    return vfprintf(stream, format, args);
}

// On a Java failure this returns null and leaves the exception pending, which is what the check
// after the call in SetUp detects.
jobject newAppLoader(JNIEnv* env) {
    // new URLClassLoader(new URL[] { new File(classes).toURI().toURL() })
    jclass fileClass = env->FindClass("java/io/File");
    jstring dir = env->NewStringUTF(STRANDIX_ANDROID_CLASSES);
    jobject file = env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"), dir);
    jobject uri = env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"));
    if (env->ExceptionCheck()) return nullptr;
    jclass uriClass = env->FindClass("java/net/URI");
    jobject url = env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
    if (env->ExceptionCheck()) return nullptr;
    jclass urlClass = env->FindClass("java/net/URL");
    // The third argument fills every slot of the new array, so the single element needs no
    // separate store.
    jobjectArray urls = env->NewObjectArray(1, urlClass, url);
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    jobject loader = env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
    // Local references end with their native frame or thread, while the loader is needed for the
    // whole run, so a global one is taken before the locals are deleted.
    jobject global = env->NewGlobalRef(loader);
    for (jobject o : {static_cast<jobject>(fileClass), static_cast<jobject>(dir), file, uri,
                      static_cast<jobject>(uriClass), url, static_cast<jobject>(urlClass),
                      static_cast<jobject>(urls), static_cast<jobject>(loaderClass), loader})
        env->DeleteLocalRef(o);
    return global;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>("-Xcheck:jni");  // the VM checks every JNI call
        options[1].optionString = const_cast<char*>("vfprintf");
        options[1].extraInfo = reinterpret_cast<void*>(&captureVmOutput);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;  // no class path: the app's classes are not the system's
        JNIEnv* env = nullptr;
        // The thread that creates the VM is attached to it as its main thread, which is why
        // fixtures can later fetch their environment with GetEnv alone.
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        g_appLoader = newAppLoader(env);
        ASSERT_FALSE(env->ExceptionCheck());

        // The app loads the game library: the VM runs its JNI_OnLoad.
        jclass loader = hostClass(env, "org.strandix.host.GlueLoader");
        ASSERT_NE(loader, nullptr);
        jstring path = env->NewStringUTF(STRANDIX_ANDROID_GLUE);
        env->CallStaticVoidMethod(loader, env->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V"), path);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(path);
        env->DeleteLocalRef(loader);
        // Each line is copied into a std::string, so the log does not depend on the engine's
        // buffer. Lines logged while the library was loading are not recorded, because the sink is
        // set afterwards.
        engine::setLogSink([](const char* line) { g_log.push_back(line); });
    }
};

// Registration happens during static initialisation, so the environment is known before the tests
// run. GoogleTest takes ownership of the object and deletes it itself.
const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

jmethodID staticMethod(JNIEnv* env, jclass c, const char* name, const char* signature) {
    jmethodID m = env->GetStaticMethodID(c, name, signature);
    EXPECT_NE(m, nullptr) << name << signature;
    return m;
}

}  // namespace

JavaVM* vm() { return g_vm; }
const std::vector<std::string>& log() { return g_log; }
void clearLog() { g_log.clear(); }
bool logged(const std::string& text) {
    return std::any_of(g_log.begin(), g_log.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// FindClass on a thread with no Java caller asks the system class loader, which has no path to the
// app's classes, so the lookup calls loadClass on the app's loader. That method wants dots in the
// name, not slashes. A failed lookup is cleared and reported here, so it does not show up again as
// a pending exception.
jclass hostClass(JNIEnv* env, const char* name) {
    jclass loaderClass = env->GetObjectClass(g_appLoader);
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring binaryName = env->NewStringUTF(name);
    auto cls = static_cast<jclass>(env->CallObjectMethod(g_appLoader, loadClass, binaryName));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ADD_FAILURE() << "no host class " << name;
    }
    env->DeleteLocalRef(binaryName);
    env->DeleteLocalRef(loaderClass);
    return cls;
}

namespace {

/// Calls `static void name(String, ...)` with signature `signature`: the text `arg` and then
/// `more` (already JNI values).
template <class... More>
void callWithText(JNIEnv* env, const char* cls, const char* name, const char* signature, const std::string& arg,
                  More... more) {
    jclass c = hostClass(env, cls);
    jstring s = env->NewStringUTF(arg.c_str());
    // The extra values travel as C variadic arguments, which nothing converts to the Java types:
    // they must already be the JNI types that the signature names, in the same order.
    env->CallStaticVoidMethod(c, staticMethod(env, c, name, signature), s, more...);
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(c);
}

}  // namespace

void callStatic(JNIEnv* env, const char* cls, const char* name) {
    jclass c = hostClass(env, cls);
    env->CallStaticVoidMethod(c, staticMethod(env, c, name, "()V"));
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    env->DeleteLocalRef(c);
}

void callStatic(JNIEnv* env, const char* cls, const char* name, const std::string& arg) {
    callWithText(env, cls, name, "(Ljava/lang/String;)V", arg);
}

void callStatic(JNIEnv* env, const char* cls, const char* name, const std::string& arg, int number) {
    callWithText(env, cls, name, "(Ljava/lang/String;I)V", arg, static_cast<jint>(number));
}

void callStatic(JNIEnv* env, const char* cls, const char* name, const std::string& arg, bool flag) {
    // A bool argument selects this overload because an exact match beats the promotion to int.
    callWithText(env, cls, name, "(Ljava/lang/String;Z)V", arg, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
}

std::string stringResult(JNIEnv* env, const char* cls, const char* name) {
    jclass c = hostClass(env, cls);
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(c, staticMethod(env, c, name, "()Ljava/lang/String;")));
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    std::string out;
    // A null Java string comes back as an empty std::string, so callers cannot tell the two apart.
    if (s) {
        const char* chars = env->GetStringUTFChars(s, nullptr);
        out = chars;
        env->ReleaseStringUTFChars(s, chars);
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(c);
    return out;
}

std::string bytesField(JNIEnv* env, const char* cls, const char* field) {
    jclass c = hostClass(env, cls);
    auto array = static_cast<jbyteArray>(env->GetStaticObjectField(c, env->GetStaticFieldID(c, field, "[B")));
    env->DeleteLocalRef(c);
    // The marker keeps a null array distinct from an empty one, which gives an empty string.
    if (!array) return "<null>";
    std::string out(static_cast<size_t>(env->GetArrayLength(array)), '\0');
    env->GetByteArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
    env->DeleteLocalRef(array);
    return out;
}

int intField(JNIEnv* env, const char* cls, const char* field) {
    jclass c = hostClass(env, cls);
    const int v = env->GetStaticIntField(c, env->GetStaticFieldID(c, field, "I"));
    env->DeleteLocalRef(c);
    return v;
}

// The map holds one entry for each live thread, so its size is the count.
int threadCount(JNIEnv* env) {
    // Thread.getAllStackTraces().size()
    jclass thread = env->FindClass("java/lang/Thread");
    jobject all =
        env->CallStaticObjectMethod(thread, env->GetStaticMethodID(thread, "getAllStackTraces", "()Ljava/util/Map;"));
    EXPECT_FALSE(env->ExceptionCheck());
    jclass map = env->FindClass("java/util/Map");
    const int n = env->CallIntMethod(all, env->GetMethodID(map, "size", "()I"));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(map);
    env->DeleteLocalRef(all);
    env->DeleteLocalRef(thread);
    return n;
}

void startWatching() {
    g_log.clear();
    g_vmOutput.clear();
}

// The pending exception is reported before it is cleared, and clearing it keeps one test's failure
// from spilling into the next. On a match, the whole VM output is added to the failure message.
void expectVmClean(JNIEnv* env) {
    EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    env->ExceptionClear();
    // The VM's JNI checks report misuse (a pending exception ignored, a bad reference).
    EXPECT_EQ(g_vmOutput.find("WARNING"), std::string::npos) << g_vmOutput;
    EXPECT_EQ(g_vmOutput.find("FATAL"), std::string::npos) << g_vmOutput;
}

void JvmTest::SetUp() {
    ASSERT_EQ(vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
    startWatching();
}

void JvmTest::TearDown() { expectVmClean(env); }

}  // namespace jvmtest
