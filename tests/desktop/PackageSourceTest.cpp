// The game on a package that is not a folder of files, as on a phone, where the package is the
// APK's assets: the whole game is played in this process with the package root "" and a package
// source installed, and its pictures are compared with those of the `strandix` program playing the
// same script over the package folder. One source serves the built package from memory (a file
// any loader read past the source would be missing there); the other is SDL's own file access,
// which on a phone reads the assets and here reads relative paths from the working folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/Linker.h"
#include "config/Cache.h"
#include "config/XmlSetting.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/PackageFiles.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/Options.h"
#include "hosts/desktop/Runners.h"
#include "hosts/desktop/Script.h"
#include "progress/Level.h"
#include "screens/HomeLayer.h"
#include "screens/ScreenSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using testrun::quote;
using testrun::readBytes;

/// The built package held in memory, by package path; it remembers what was read from it.
class MemoryPackage : public engine::PackageSource {
public:
    explicit MemoryPackage(const std::set<std::string>& leftOut = {}) {
        const fs::path root(STRANDIX_PACKAGE_DIR);
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string path = fs::relative(entry.path(), root).generic_string();
            if (!entry.is_regular_file() || leftOut.count(path)) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files_[path].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    bool read(const std::string& fullPath, std::vector<uint8_t>& out) const override {
        std::lock_guard<std::mutex> lock(mutex_);  // the image preloader reads from its own thread
        auto it = files_.find(fullPath);
        if (it == files_.end()) return false;
        out = it->second;
        read_.insert(fullPath);
        return true;
    }
    bool isFile(const std::string& fullPath) const override { return files_.count(fullPath) > 0; }
    std::vector<std::string> list(const std::string& fullDir) const override {
        std::vector<std::string> names;
        const std::string prefix = fullDir.empty() ? "" : fullDir + "/";
        for (const auto& [path, bytes] : files_)
            if (path.compare(0, prefix.size(), prefix) == 0 && path.find('/', prefix.size()) == std::string::npos)
                names.push_back(path.substr(prefix.size()));
        return names;
    }
    /// The number of files read whose path ends with `ending` (".png").
    size_t readCount(const std::string& ending) const {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (const std::string& path : read_)
            n += path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
        return n;
    }

private:
    std::map<std::string, std::vector<uint8_t>> files_;
    mutable std::set<std::string> read_;
    mutable std::mutex mutex_;
};

// Every screen and both dialogs, with their art, labels, clicks, music and the win sound.
const char* const kWalk =
    "wait 0.5\n"
    "expect-screen home\n"
    "shot @home.png\n"
    "press btn_setting\n"
    "wait 0.5\n"
    "shot @settings.png\n"
    "press dialog/btn_close\n"
    "wait 0.3\n"
    "press btn_play\n"
    "wait 0.5\n"
    "expect-screen menu_world\n"
    "shot @worlds.png\n"
    "tap-text Meadow\n"
    "wait 0.5\n"
    "expect-screen menu_level\n"
    "shot @levels.png\n"
    "tap-text 1\n"
    "wait 0.5\n"
    "expect-screen play\n"
    "shot @game.png\n"
    "solve\n"
    "wait 1\n"
    "expect-visible dialog\n"
    "shot @completed.png\n";
const char* const kShots[] = {"home.png", "settings.png", "worlds.png", "levels.png", "game.png", "completed.png"};

class PackageSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("strandix-source-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        engine::Files* files = engine::Files::getInstance();
        files->setPackageSource(&engine::sdl::packageFiles());
        files->setPackageRoot(".");
        fs::remove_all(dir);
    }

    /// The walk's script with its shots going to dir/<tag>-NAME.
    std::string walk(const std::string& tag) const {
        std::string s = kWalk;
        for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, (dir / (tag + "-")).string());
        return s;
    }

    /// The `strandix` program plays the walk over the package folder; its pictures are dir/folder-*.
    void playFromTheFolder() {
        const fs::path script = dir / "folder.txt";
        std::ofstream(script) << walk("folder");
        const testrun::Outcome r = testrun::run("--headless --size 384x568 --script " + quote(script.string()) +
                                                          " --data " + quote((dir / "folder-data").string()));
        ASSERT_EQ(r.status, 0) << r.output;
    }

    /// This process plays the walk as the runner does, the package root "" read through `source`;
    /// returns the runner's status.
    int playFrom(const engine::PackageSource& source, const std::string& tag) {
        engine::Files* files = engine::Files::getInstance();
        files->setPackageRoot("");
        files->setPackageSource(&source);
        files->setWritablePath((dir / (tag + "-data")).string());
        // The game keeps its configuration, catalogue and progress for the process: an earlier
        // game in this process leaves nothing behind.
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        Level::getInstance()->setCurrentWorld("");
        Level::getInstance()->setCurrentLevel(-1);
        Level::getInstance()->setup();
        Linker::getInstance()->solvedCount = 0;
        installDesktopHost();
        std::vector<desktop::ScriptCommand> script;
        std::string error;
        EXPECT_TRUE(desktop::parseScript(walk(tag), tag, script, error)) << error;
        desktop::Options options;
        options.headless = true;
        options.width = 384, options.height = 568;
        int status = -1;
        {
            AppDelegate app(&HomeLayer::createScene, &screens::goBack);
            status = desktop::runHeadless(options, app, script, tag);
        }
        engine::Store::getInstance()->close();
        // The open fonts and the decoded effects go, so a later game here reads them again.
        engine::Audio::getInstance()->setBackend(nullptr);
        engine::sdl::closeAllFonts();
        return status;
    }

    /// Every picture of run `tag` is the one the program drew from the folder.
    void expectThePicturesOfTheFolder(const std::string& tag) {
        for (const char* shot : kShots) {
            const std::string folder = readBytes(dir / ("folder-" + std::string(shot)));
            ASSERT_FALSE(folder.empty()) << shot;
            EXPECT_TRUE(readBytes(dir / (tag + "-" + shot)) == folder) << shot << " differs from the folder's";
        }
    }

    fs::path dir;
};

/// Log lines of files that could not be loaded ("image: cannot load", "label: cannot open
/// font", "audio: cannot load effect").
std::vector<std::string> loadFailures(const testenv::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.lines())
        if (line.find("cannot") != std::string::npos) out.push_back(line);
    return out;
}

TEST_F(PackageSourceTest, EveryScreenDrawsItsArtAndTextAndPlaysItsSoundsFromAPackageInMemory) {
    playFromTheFolder();
    MemoryPackage package;
    testenv::LogCapture log;
    ASSERT_EQ(playFrom(package, "memory"), 0);
    expectThePicturesOfTheFolder("memory");
    EXPECT_EQ(loadFailures(log), std::vector<std::string>());
    // Everything came through the source: configuration, levels, pictures, fonts and sounds.
    for (const char* kind : {".xml", ".wld", ".png", ".ttf", ".mp3"}) EXPECT_GT(package.readCount(kind), 0u) << kind;
}

TEST_F(PackageSourceTest, SdlsFileAccessServesThePackageByItsRelativePaths) {
    playFromTheFolder();
    const fs::path before = fs::current_path();
    fs::current_path(STRANDIX_PACKAGE_DIR);  // where SDL finds relative paths off a phone
    testenv::LogCapture log;
    const int status = playFrom(engine::sdl::packageFiles(), "sdl");
    fs::current_path(before);
    ASSERT_EQ(status, 0);
    // SDL cannot list the package's folders, so nothing is decoded ahead: the same pictures.
    expectThePicturesOfTheFolder("sdl");
    EXPECT_EQ(loadFailures(log), std::vector<std::string>());
}

TEST_F(PackageSourceTest, FilesMissingFromThePackageAreDoneWithoutAndTheGameGoesOn) {
    // A board picture, a button's, the stars, the click and the music: the walk still reaches
    // every screen and the level is solved.
    MemoryPackage package({"flow/bg.png", "ui/btn_more.png", "ui/star.png", "sounds/tab.mp3", "sounds/background.mp3"});
    ASSERT_EQ(playFrom(package, "missing"), 0);
    for (const char* shot : kShots) EXPECT_TRUE(fs::exists(dir / ("missing-" + std::string(shot)))) << shot;
}

}  // namespace
