/*
 * Passes the game's requests on to static Java methods. The JNI calls here share one path: get an
 * env for the calling thread, take a snapshot of the resolved classes, give up with a logged line
 * when the class or method is missing, convert the texts, call, then clear what Java threw. The
 * snapshot keeps its class references alive for the whole call, even if another thread swaps the
 * host classes meanwhile.
 */
#include "hosts/android/AndroidHost.h"

#include "engine/Files.h"
#include "hosts/android/JniGlue.h"

using namespace androidglue;

void AndroidHost::openURL(const std::string& url) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    const auto host = resolvedHost();
    if (!resolvedOrLogged(host->activity, host->openURL, host->paths.activity, "openURL", kOpenURLSignature))
        return;
    jstring jurl = toJavaString(env, url);
    if (!jurl) return;
    env->CallStaticVoidMethod(host->activity, host->openURL, jurl);
    clearException(env, "openURL");
    // A thread the glue attached has no Java caller to return to, so local references left
    // undeleted would pile up until it detaches.
    env->DeleteLocalRef(jurl);
}

std::optional<std::string> AndroidHost::showNativeAlert(const std::string& title, const std::string& message,
                                                        const std::string& button1, const std::string& button2,
                                                        const std::string& button3) {
    JNIEnv* env = currentEnv();
    if (!env) return std::nullopt;
    const auto host = resolvedHost();
    if (!resolvedOrLogged(host->alert, host->showNativeAlert, host->paths.alert, "showNativeAlert",
                          kShowNativeAlertSignature))
        return std::nullopt;
    jstring args[5] = {toJavaString(env, title), toJavaString(env, message), toJavaString(env, button1),
                       toJavaString(env, button2), toJavaString(env, button3)};
    std::optional<std::string> identifier;
    if (args[0] && args[1] && args[2] && args[3] && args[4]) {
        auto result = static_cast<jstring>(env->CallStaticObjectMethod(host->alert, host->showNativeAlert, args[0],
                                                                       args[1], args[2], args[3], args[4]));
        // The exception is cleared first because fromJavaString makes JNI calls, which must not
        // run with one pending. A throw or a null result leaves the identifier empty.
        if (!clearException(env, "showNativeAlert") && result) identifier = fromJavaString(env, result);
        if (result) env->DeleteLocalRef(result);
    }
    for (jstring a : args)
        if (a) env->DeleteLocalRef(a);
    return identifier;
}

void AndroidHost::share(const std::string& title, const std::string& text, const std::string& imagePath, int x,
                        int y) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    const auto host = resolvedHost();
    if (!resolvedOrLogged(host->activity, host->share, host->paths.activity, "share", kShareSignature)) return;
    // A relative "shot.png" becomes the writable path followed by "shot.png". An absolute path
    // passes unchanged, and so does an empty one, which would otherwise turn into the bare folder.
    const std::string fullPath = !imagePath.empty() && imagePath[0] != '/'
                                     ? engine::Files::getInstance()->getWritablePath() + imagePath
                                     : imagePath;
    jstring args[3] = {toJavaString(env, title), toJavaString(env, text), toJavaString(env, fullPath)};
    if (args[0] && args[1] && args[2]) {
        env->CallStaticVoidMethod(host->activity, host->share, args[0], args[1], args[2], static_cast<jint>(x),
                                  static_cast<jint>(y));
        clearException(env, "share");
    }
    for (jstring a : args)
        if (a) env->DeleteLocalRef(a);
}

void AndroidHost::systemLog(const std::string& tag, const std::string& line) { androidglue::systemLog(tag, line); }
