// The Android glue in a real JVM: the VM loads the glue library as the app does, and the Java
// stand-ins for the app's classes record what arrives.
#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "hosts/android/AndroidHost.h"
#include "hosts/android/JniGlue.h"
#include "platform/HostBridge.h"
#include "platform/NativeAlert.h"
#include "platform/NativeBridge.h"
#include "platform/NativeShare.h"
#include "tests/android/Jvm.h"

// Declared by hand with C linkage, so the calls in the last test link to the unmangled symbol. The
// linker does not compare parameter types, so this line must be kept in step with the definition.
extern "C" void strandix_android_app_init(JNIEnv* env);

namespace {

using namespace jvmtest;

// Dotted binary names, as ClassLoader.loadClass takes them in hostClass. The paths given to
// setHostClasses and FindClass use slashes instead.
constexpr const char* kActivity = "org.strandix.host.StrandixActivity";
constexpr const char* kAlert = "org.strandix.host.StrandixAlert";

class AndroidGlueTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        androidglue::setHostClasses({});
        callStatic(env, kActivity, "reset");
        callStatic(env, kAlert, "reset");
    }
    void TearDown() override {
        // Done before the base class's TearDown, so that anything this call leaves behind in the
        // VM is still caught by the final check.
        androidglue::setHostClasses({});
        JvmTest::TearDown();
    }
    /// The host presses button `index` of alert `identifier` (on its own UI thread); the game
    /// hears it at its next frame.
    void hostDismisses(const char* cls, const std::string& identifier, int index) {
        callStatic(env, cls, "dismiss", identifier, index);
        // One frame of the main loop, run on the test's thread. Callbacks reported by the host are
        // expected during this step, so the caller can check them as soon as this returns.
        engine::Runtime::getInstance()->mainLoop(1.f / 60.f);
    }
    /// Runs `calls` on a thread that native code starts (as the game's own threads are).
    static void onNativeThread(const std::function<void()>& calls) { std::thread(calls).join(); }
};

TEST_F(AndroidGlueTest, LoadingTheLibraryKeepsTheVmAndInstallsTheJniHost) {
    EXPECT_EQ(androidglue::javaVM(), vm());
    EXPECT_NE(dynamic_cast<AndroidHost*>(getHostBridge()), nullptr);
    // The app's classes are not on the system class path: only the app's loader knows them.
    EXPECT_EQ(env->FindClass("org/strandix/host/StrandixActivity"), nullptr);
    // The failed lookup leaves a NoClassDefFoundError pending. Left there, it would make later JNI
    // calls illegal and fail the check in TearDown.
    env->ExceptionClear();
}

TEST_F(AndroidGlueTest, AddressesArriveIntact) {
    // The NUL row passes its length of 3, because a plain literal would end at "a". In the last
    // row the lone FF gives one replacement character (EF BF BD), and the cut-off sequence E2 82
    // gives one as well, not two.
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
        // The running count shows that each address causes exactly one call, the empty one
        // included.
        EXPECT_EQ(intField(env, kActivity, "opened"), ++opened);
        EXPECT_EQ(bytesField(env, kActivity, "lastUrl"), row.expected);
    }
}

// On a phone the game runs on a thread the VM did not start. A class lookup made there finds
// only the system's classes, and a thread attached and never detached stays in the VM.
TEST_F(AndroidGlueTest, HostCallsArriveFromAThreadNativeCodeStartedWhichIsDetachedWhenItEnds) {
    // Taken before the native thread exists. An attached thread counts as a Java thread, so a
    // missing detach would show as one more after the join.
    const int threadsBefore = threadCount(env);
    std::vector<std::pair<int, NativeAlert::ButtonType>> dismissed;
    onNativeThread([&] {
        NativeBridge::openUrl("https://example.org/from-the-game-thread");
        NativeAlert::showWithCallback("T", "M", "OK", "", "", 4,
                                      [&](int tag, NativeAlert::ButtonType type) { dismissed.push_back({tag, type}); });
        NativeShare::share("Strandix", "Solved!", "snapshot.png", 120, -4);
    });
    EXPECT_EQ(threadCount(env), threadsBefore);
    EXPECT_EQ(bytesField(env, kActivity, "lastUrl"), "https://example.org/from-the-game-thread");
    EXPECT_EQ(bytesField(env, kAlert, "lastTexts"), "T|M|OK||");
    EXPECT_EQ(bytesField(env, kActivity, "lastShare"),
              "Strandix|Solved!|" + engine::Files::getInstance()->getWritablePath() + "snapshot.png|120|-4");
    // The thread that showed the alert has already ended. The callback still arrives, because the
    // frame is run by the test's thread.
    hostDismisses(kAlert, "alert-1-ü✓", -1);
    EXPECT_EQ(dismissed, (std::vector<std::pair<int, NativeAlert::ButtonType>>{{4, NativeAlert::ButtonType::DEFAULT}}));
}

TEST_F(AndroidGlueTest, AHostThatThrowsLeavesNoPendingException) {
    NativeBridge::openUrl("https://throw.example/");
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("openURL"));
    NativeBridge::openUrl("https://example.org/after");
    EXPECT_EQ(bytesField(env, kActivity, "lastUrl"), "https://example.org/after");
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
        androidglue::setHostClasses({row.classPath, row.classPath, row.classPath, row.classPath});
        // Both kinds of thread are tried because class lookup and attachment differ between them.
        for (bool nativeThread : {false, true}) {
            SCOPED_TRACE(nativeThread ? "from a native thread" : "from a Java thread");
            // Both rounds look for the same class path in the log, so without this the second
            // could pass on the first one's message.
            clearLog();
            auto calls = [] {
                NativeBridge::openUrl("https://example.org");
                NativeAlert::showWithCallback("T", "M", "OK", "", "", 1, [](int, NativeAlert::ButtonType) { FAIL(); });
                NativeShare::share("t", "x", "snapshot.png", 0, 0);
                // Pending exceptions belong to a thread. The check in TearDown sees only the
                // test's own, so this one has to be made on the thread that made the calls.
                JNIEnv* threadEnv = androidglue::currentEnv();
                ASSERT_NE(threadEnv, nullptr);
                EXPECT_FALSE(threadEnv->ExceptionCheck());
            };
            if (nativeThread)
                onNativeThread(calls);
            else
                calls();
            // The alert was never shown and no answer can come, so its callback must not stay
            // registered.
            EXPECT_EQ(NativeAlert::pendingCount(), 0u);
            EXPECT_TRUE(logged(row.classPath));
        }
    }
    EXPECT_EQ(intField(env, "org.strandix.host.BareHost", "calls"), 0);
    EXPECT_EQ(intField(env, kActivity, "opened"), 0);
    EXPECT_EQ(intField(env, kActivity, "shared"), 0);
}

TEST_F(AndroidGlueTest, BeforeAVmLoadedTheLibraryHostCallsDoNothing) {
    androidglue::setJavaVM(nullptr);
    NativeBridge::openUrl("https://example.org");
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 1, [](int, NativeAlert::ButtonType) { FAIL(); });
    // The VM pointer is shared by the whole process, so it is put back before the checks; later
    // tests need it.
    androidglue::setJavaVM(vm());
    EXPECT_EQ(intField(env, kActivity, "opened"), 0);
    EXPECT_EQ(intField(env, kAlert, "shown"), 0);
    EXPECT_EQ(NativeAlert::pendingCount(), 0u);
}

TEST_F(AndroidGlueTest, AnAlertWithACallbackHearsItsTagAndButtonOnTheGamesThread) {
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
        std::vector<std::thread::id> threads;
        NativeAlert::showWithCallback("Tïtle", "Mess😀ge", "OK", "Cancel", "Later", 17,
                                      [&](int tag, NativeAlert::ButtonType type) {
                                          calls.push_back({tag, type});
                                          threads.push_back(std::this_thread::get_id());
                                      });
        EXPECT_EQ(bytesField(env, kAlert, "lastTexts"), "Tïtle|Mess😀ge|OK|Cancel|Later");
        const std::string id = "alert-" + std::to_string(++shown) + "-ü✓";
        ASSERT_TRUE(NativeAlert::isPending(id));
        hostDismisses(kAlert, id, row.index);
        // Fatal on purpose: the lines below read element 0. It also shows that one press calls
        // back once.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, 17);
        EXPECT_EQ(calls[0].second, row.type);
        EXPECT_EQ(threads[0], std::this_thread::get_id()) << "the callback ran on the host's UI thread";
        EXPECT_EQ(NativeAlert::pendingCount(), 0u);
    }
}

TEST_F(AndroidGlueTest, AnAlertWithoutACallbackRegistersNothing) {
    NativeAlert::show("Title", "Message", "OK");
    EXPECT_EQ(intField(env, kAlert, "shown"), 1);
    EXPECT_EQ(bytesField(env, kAlert, "lastTexts"), "Title|Message|OK||");
    EXPECT_EQ(NativeAlert::pendingCount(), 0u);
    // No callback is registered under this identifier, so the press must pass without an
    // exception.
    hostDismisses(kAlert, "alert-1-ü✓", -1);  // ignored
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(AndroidGlueTest, AnAlertClassAtAnotherPathGetsItsEntryBound) {
    androidglue::HostClasses classes;
    // Only the alert path changes; the other members keep their defaults. The tag stays 0 unless
    // the press on this other class finds its way to native code.
    classes.alert = "org/strandix/host/OtherAlert";
    androidglue::setHostClasses(classes);
    int tag = 0;
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 9, [&](int t, NativeAlert::ButtonType) { tag = t; });
    hostDismisses("org.strandix.host.OtherAlert", "other-1", -1);
    EXPECT_EQ(tag, 9);
}

TEST_F(AndroidGlueTest, TheStartUpHookLogsUnderMainAndInstallsTheApplication) {
    strandix_android_app_init(env);
    engine::Application* first = engine::Application::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(logged("main: "));
    // The hook may run again in the same process. The second run only has to leave an application
    // installed; whether it is the same object is not checked.
    strandix_android_app_init(env);
    EXPECT_NE(engine::Application::getInstance(), nullptr);
}

}  // namespace
