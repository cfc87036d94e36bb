// The Android glue in a real JVM: the VM loads the glue library as the host does, and the
// Java stand-ins for the host classes record what arrives.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "hosts/android/AndroidHost.h"
#include "hosts/android/JniGlue.h"
#include "platform/HostBridge.h"
#include "platform/NativeAlert.h"
#include "platform/NativeBridge.h"

extern "C" void strandix_android_app_init(JNIEnv* env);

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer: the JVM catches its own SIGSEGVs (implicit null checks, stack
// banging), so the sanitizer leaves that signal to it; and the VM's memory, which it never frees
// by design, is not reported as leaked.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
#endif

namespace {

JavaVM* g_vm = nullptr;
std::vector<std::string> g_log;
std::string g_vmOutput;  // what the VM printed (its JNI checks warn here)

jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
    char buffer[2048];
    va_list copy;
    va_copy(copy, args);
    const int n = vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) g_vmOutput.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    return vfprintf(stream, format, args);
}

/// One VM for the whole run (a process can create only one).
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + STRANDIX_ANDROID_CLASSES;
        JavaVMOption options[3];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xcheck:jni");  // the VM checks every JNI call
        options[2].optionString = const_cast<char*>("vfprintf");
        options[2].extraInfo = reinterpret_cast<void*>(&captureVmOutput);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);

        // The host loads the game library: the VM runs its JNI_OnLoad.
        jclass loader = env->FindClass("org/strandix/host/GlueLoader");
        ASSERT_NE(loader, nullptr);
        jmethodID load = env->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
        jstring path = env->NewStringUTF(STRANDIX_ANDROID_GLUE);
        env->CallStaticVoidMethod(loader, load, path);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(path);
        env->DeleteLocalRef(loader);
        engine::setLogSink([](const char* line) { g_log.push_back(line); });
    }
};

const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

class AndroidGlueTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = androidglue::currentEnv();
        ASSERT_NE(env, nullptr);
        androidglue::setHostClasses({});
        callStatic("org/strandix/host/StrandixActivity", "reset");
        callStatic("org/strandix/host/StrandixAlert", "reset");
        g_log.clear();
        g_vmOutput.clear();
    }
    void TearDown() override {
        androidglue::setHostClasses({});
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        env->ExceptionClear();
        // The VM's JNI checks report misuse (a pending exception ignored, a bad reference).
        EXPECT_EQ(g_vmOutput.find("WARNING"), std::string::npos) << g_vmOutput;
        EXPECT_EQ(g_vmOutput.find("FATAL"), std::string::npos) << g_vmOutput;
    }

    void callStatic(const char* cls, const char* name) {
        jclass c = env->FindClass(cls);
        env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, name, "()V"));
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(c);
    }
    /// A static byte[] field of a host class as bytes; "<null>" for a null array.
    std::string bytesField(const char* cls, const char* field) {
        jclass c = env->FindClass(cls);
        auto array = static_cast<jbyteArray>(env->GetStaticObjectField(c, env->GetStaticFieldID(c, field, "[B")));
        env->DeleteLocalRef(c);
        if (!array) return "<null>";
        std::string out(static_cast<size_t>(env->GetArrayLength(array)), '\0');
        env->GetByteArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
        env->DeleteLocalRef(array);
        return out;
    }
    int intField(const char* cls, const char* field) {
        jclass c = env->FindClass(cls);
        const int v = env->GetStaticIntField(c, env->GetStaticFieldID(c, field, "I"));
        env->DeleteLocalRef(c);
        return v;
    }
    /// The host presses button `index` of alert `identifier`.
    void hostDismisses(const char* cls, const std::string& identifier, int index) {
        jclass c = env->FindClass(cls);
        jstring id = androidglue::toJavaString(env, identifier);
        env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, "dismiss", "(Ljava/lang/String;I)V"), id,
                                  static_cast<jint>(index));
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(id);
        env->DeleteLocalRef(c);
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : g_log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    JNIEnv* env = nullptr;
};

TEST_F(AndroidGlueTest, LoadingTheLibraryKeepsTheVmAndInstallsTheJniHost) {
    EXPECT_EQ(androidglue::javaVM(), g_vm);
    EXPECT_NE(dynamic_cast<AndroidHost*>(getHostBridge()), nullptr);
}

TEST_F(AndroidGlueTest, AddressesArriveIntact) {
    const struct {
        const char* name;
        std::string url;
        std::string expected;  // what Java holds, in its own UTF-8
    } rows[] = {
        {"plain", "https://example.org/apps?id=1", "https://example.org/apps?id=1"},
        {"empty", "", ""},
        {"non-ASCII and beyond the basic plane", "https://例え.jp/ünï 😀 \"';", "https://例え.jp/ünï 😀 \"';"},
        {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"invalid UTF-8 becomes U+FFFD", "x\xff" "y\xe2\x82", "x\xef\xbf\xbdy\xef\xbf\xbd"},
    };
    int opened = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NativeBridge::openUrl(row.url);
        EXPECT_EQ(intField("org/strandix/host/StrandixActivity", "opened"), ++opened);
        EXPECT_EQ(bytesField("org/strandix/host/StrandixActivity", "lastUrl"), row.expected);
    }
}

TEST_F(AndroidGlueTest, AHostThatThrowsLeavesNoPendingException) {
    NativeBridge::openUrl("https://throw.example/");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("openURL"));
    NativeBridge::openUrl("https://example.org/after");
    EXPECT_EQ(bytesField("org/strandix/host/StrandixActivity", "lastUrl"), "https://example.org/after");
}

TEST_F(AndroidGlueTest, AMissingClassOrMethodDoesNothingAndLeavesNoException) {
    const struct {
        const char* name;
        const char* classPath;
    } rows[] = {
        {"no such class", "org/strandix/host/Missing"},
        {"methods with other types", "org/strandix/host/BareHost"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        g_log.clear();
        androidglue::setHostClasses({row.classPath, row.classPath});
        NativeBridge::openUrl("https://example.org");
        EXPECT_FALSE(env->ExceptionCheck());
        NativeAlert::showWithCallback("T", "M", "OK", "", "", 1, [](int, NativeAlert::ButtonType) { FAIL(); });
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(NativeAlert::pendingCount(), 0u);
        EXPECT_TRUE(logged(row.classPath));
    }
    EXPECT_EQ(intField("org/strandix/host/BareHost", "calls"), 0);
    EXPECT_EQ(intField("org/strandix/host/StrandixActivity", "opened"), 0);
}

TEST_F(AndroidGlueTest, BeforeAVmLoadedTheLibraryHostCallsDoNothing) {
    androidglue::setJavaVM(nullptr);
    NativeBridge::openUrl("https://example.org");
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 1, [](int, NativeAlert::ButtonType) { FAIL(); });
    androidglue::setJavaVM(g_vm);
    EXPECT_EQ(intField("org/strandix/host/StrandixActivity", "opened"), 0);
    EXPECT_EQ(intField("org/strandix/host/StrandixAlert", "shown"), 0);
    EXPECT_EQ(NativeAlert::pendingCount(), 0u);
}

TEST_F(AndroidGlueTest, AnAlertWithACallbackHearsItsTagAndButtonFromTheHost) {
    const struct {
        int index;
        NativeAlert::ButtonType type;
    } rows[] = {{-1, NativeAlert::ButtonType::DEFAULT},
                {-2, NativeAlert::ButtonType::CANCEL},
                {-3, NativeAlert::ButtonType::OTHER}};
    int shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        std::vector<std::pair<int, NativeAlert::ButtonType>> calls;
        NativeAlert::showWithCallback("Tïtle", "Mess😀ge", "OK", "Cancel", "Later", 17,
                                      [&](int tag, NativeAlert::ButtonType type) { calls.push_back({tag, type}); });
        EXPECT_EQ(bytesField("org/strandix/host/StrandixAlert", "lastTexts"), "Tïtle|Mess😀ge|OK|Cancel|Later");
        const std::string id = "alert-" + std::to_string(++shown) + "-ü✓";
        ASSERT_TRUE(NativeAlert::isPending(id));
        hostDismisses("org/strandix/host/StrandixAlert", id, row.index);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, 17);
        EXPECT_EQ(calls[0].second, row.type);
        EXPECT_EQ(NativeAlert::pendingCount(), 0u);
    }
}

TEST_F(AndroidGlueTest, AnAlertWithoutACallbackRegistersNothing) {
    NativeAlert::show("Title", "Message", "OK");
    EXPECT_EQ(intField("org/strandix/host/StrandixAlert", "shown"), 1);
    EXPECT_EQ(bytesField("org/strandix/host/StrandixAlert", "lastTexts"), "Title|Message|OK||");
    EXPECT_EQ(NativeAlert::pendingCount(), 0u);
    hostDismisses("org/strandix/host/StrandixAlert", "alert-1-ü✓", -1);  // ignored
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(AndroidGlueTest, AnAlertClassAtAnotherPathGetsItsEntryBound) {
    androidglue::setHostClasses({"org/strandix/host/StrandixActivity", "org/strandix/host/OtherAlert"});
    ASSERT_TRUE(androidglue::registerAlertEntry(env));
    int tag = 0;
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 9, [&](int t, NativeAlert::ButtonType) { tag = t; });
    hostDismisses("org/strandix/host/OtherAlert", "other-1", -1);
    EXPECT_EQ(tag, 9);
    androidglue::setHostClasses({"org/strandix/host/StrandixActivity", "org/strandix/host/Missing"});
    EXPECT_FALSE(androidglue::registerAlertEntry(env));
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(AndroidGlueTest, TheStartUpHookLogsUnderMainAndInstallsTheApplication) {
    strandix_android_app_init(env);
    engine::Application* first = engine::Application::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(logged("main: "));
    strandix_android_app_init(env);
    EXPECT_NE(engine::Application::getInstance(), nullptr);
}

}  // namespace
