// strandix: the desktop runner. A window by default; with --headless, a scripted run that
// writes screenshots.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

#include "config/XmlSetting.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/Fonts.h"
#include "hosts/desktop/DemoApp.h"
#include "hosts/desktop/Options.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/Script.h"
#include "hosts/desktop/Termination.h"

#include "app/AppDelegate.h"
#include "hosts/desktop/DesktopHost.h"
#include "screens/HomeLayer.h"
#include "screens/ScreenSupport.h"

namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p
bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (!isDirectory(part) && mkdir(part.c_str(), 0755) != 0 && !isDirectory(part)) return false;
        }
    }
    return true;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::sdl::install();
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "strandix: %s\n%s", error.c_str(), desktop::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(desktop::usage().c_str(), stdout);
        return 0;
    }
    // The engine log carries the game's debug lines on every touch and scene change; the
    // terminal stays quiet unless they are asked for. The runner's own messages are not log lines.
    if (!options.verbose) engine::setLogSink([](const char*) {});

    std::vector<desktop::ScriptCommand> script;
    if (options.headless) {
        std::string text;
        if (!readFile(options.scriptFile, text)) {
            std::fprintf(stderr, "strandix: cannot read the script %s\n", options.scriptFile.c_str());
            return 2;
        }
        if (!desktop::parseScript(text, options.scriptFile, script, error)) {
            std::fprintf(stderr, "strandix: %s\n", error.c_str());
            return 2;
        }
        // A headless run never plays sound on the machine's speakers.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    std::string assets = options.assetsDir.empty() ? std::string(STRANDIX_PACKAGE_DIR) : options.assetsDir;
    if (!isDirectory(assets)) {
        std::fprintf(stderr, "strandix: the assets folder %s does not exist (build the package or pass --assets DIR)\n",
                     assets.c_str());
        return 2;
    }
    std::string data = options.dataDir.empty() ? desktop::defaultDataDir() : options.dataDir;
    if (!makeDirectories(data)) {
        std::fprintf(stderr, "strandix: cannot create the data folder %s\n", data.c_str());
        return 2;
    }
    // Absolute folders: a package path is joined to the root once, and a relative root would be
    // joined again wherever a full path is passed back through the file lookups.
    std::error_code ec;
    const std::string absoluteAssets = std::filesystem::absolute(assets, ec).string();
    if (!ec) assets = absoluteAssets;
    const std::string absoluteData = std::filesystem::absolute(data, ec).string();
    if (!ec) data = absoluteData;
    engine::Files::getInstance()->setPackageRoot(assets);
    engine::Files::getInstance()->setWritablePath(data);
    desktop::termination::install(engine::Store::defaultPath());

    // Without its configuration the game would show a black screen and say nothing.
    if (!options.demo) {
        const std::string problem = XmlSetting::checkFile("config.xml");
        if (!problem.empty()) {
            std::fprintf(stderr, "strandix: cannot start: %s (in %s)\n", problem.c_str(), assets.c_str());
            return 2;
        }
    }

    installDesktopHost();

    std::unique_ptr<engine::Application> app;
    if (options.demo)
        app = desktop::createDemoApp();
    else
        app = std::make_unique<AppDelegate>(&HomeLayer::createScene, &screens::goBack);

    int status = options.headless ? desktop::runHeadless(options, *app, script, options.scriptFile)
                                  : desktop::runWindow(options, *app);
    app.reset();
    engine::Store::getInstance()->close();  // folds the log into the store file
    engine::sdl::closeAllFonts();
    SDL_Quit();
    if (const int sig = desktop::termination::signalNumber()) {
        std::fprintf(stderr, "strandix: stopped by %s\n", desktop::termination::signalName(sig));
        return 128 + sig;
    }
    return status;
}
