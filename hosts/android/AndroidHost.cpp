#include "hosts/android/AndroidHost.h"

#include "hosts/android/JniGlue.h"

using namespace androidglue;

void AndroidHost::openURL(const std::string& url) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    auto m = findStaticMethod(env, hostClasses().activity, "openURL", "(Ljava/lang/String;)V");
    if (!m) return;
    jstring jurl = toJavaString(env, url);
    if (jurl) {
        env->CallStaticVoidMethod(m->cls, m->method, jurl);
        clearException(env, "openURL");
        env->DeleteLocalRef(jurl);
    }
    env->DeleteLocalRef(m->cls);
}

std::optional<std::string> AndroidHost::showNativeAlert(const std::string& title, const std::string& message,
                                                        const std::string& button1, const std::string& button2,
                                                        const std::string& button3) {
    JNIEnv* env = currentEnv();
    if (!env) return std::nullopt;
    auto m = findStaticMethod(env, hostClasses().alert, "showNativeAlert",
                              "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                              "Ljava/lang/String;)Ljava/lang/String;");
    if (!m) return std::nullopt;
    jstring args[5] = {toJavaString(env, title), toJavaString(env, message), toJavaString(env, button1),
                       toJavaString(env, button2), toJavaString(env, button3)};
    std::optional<std::string> identifier;
    if (args[0] && args[1] && args[2] && args[3] && args[4]) {
        auto result = static_cast<jstring>(
            env->CallStaticObjectMethod(m->cls, m->method, args[0], args[1], args[2], args[3], args[4]));
        if (!clearException(env, "showNativeAlert") && result) identifier = fromJavaString(env, result);
        if (result) env->DeleteLocalRef(result);
    }
    for (jstring a : args)
        if (a) env->DeleteLocalRef(a);
    env->DeleteLocalRef(m->cls);
    return identifier;
}

void AndroidHost::systemLog(const std::string& tag, const std::string& line) { androidglue::systemLog(tag, line); }
