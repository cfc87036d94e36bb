#pragma once
// The screens over the built package (config.xml, worlds.xml, the level files, art, fonts) in a
// headless engine: fresh configuration, cache, store and first-run defaults for every test,
// touches delivered by the engine's dispatcher, and a host that records the links it is asked
// to open and the pictures it is asked to share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Linker.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "config/Cache.h"
#include "config/Config.h"
#include "config/Settings.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "platform/HostBridge.h"
#include "platform/NAd.h"
#include "progress/BDiamonds.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "uikit/NButton.h"
#include "uikit/NDialog.h"
#include "uikit/NLayer.h"

namespace screens_test {

/// Records what the game asks of the host.
struct HostLog {
    std::vector<std::string> urls;
    struct Share {
        std::string title, text, image;
        int x = 0, y = 0;
    };
    std::vector<Share> shares;
    /// Alerts shown, in order; alert n (0-based) has the identifier "alert-" + n.
    struct Alert {
        std::string title, message, button1, button2, button3;
    };
    std::vector<Alert> alerts;
};

class RecordingHost : public HostBridge {
public:
    explicit RecordingHost(HostLog* log) : log_(log) {}
    void openURL(const std::string& url) override { log_->urls.push_back(url); }
    std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                               const std::string& button1, const std::string& button2,
                                               const std::string& button3) override {
        log_->alerts.push_back({title, message, button1, button2, button3});
        return "alert-" + std::to_string(log_->alerts.size() - 1);
    }
    void share(const std::string& title, const std::string& text, const std::string& image, int x, int y) override {
        log_->shares.push_back({title, text, image, x, y});
    }

private:
    HostLog* log_;
};

/// Records the volumes and the music the sound facade asks for.
struct AudioLog {
    std::vector<std::string> music;  // "play:<path>" / "stop"
    std::vector<std::string> effects;  // full paths of the effects played
    float effectsVolume = -1.f, musicVolume = -1.f;
};

class RecordingAudio : public engine::AudioBackend {
public:
    explicit RecordingAudio(AudioLog* log) : log_(log) {}
    void playMusic(const std::string& path, bool) override {
        log_->music.push_back("play:" + path);
        playing_ = true;
    }
    void stopMusic() override {
        log_->music.push_back("stop");
        playing_ = false;
    }
    bool isMusicPlaying() const override { return playing_; }
    void setMusicVolume(float v) override { log_->musicVolume = v; }
    void setEffectsVolume(float v) override { log_->effectsVolume = v; }
    unsigned playEffect(const std::string& path, bool, float, float, float) override {
        log_->effects.push_back(path);
        return 1;
    }

private:
    AudioLog* log_;
    bool playing_ = false;
};

/// A package folder of the test's own over the built one: every entry of the built package is
/// linked into it, so level files of made-up worlds can be added without touching the build.
class PackageOverlay {
public:
    PackageOverlay() {
        namespace fs = std::filesystem;
        if (!folder_.made()) ADD_FAILURE() << "cannot create a package folder";
        dir_ = folder_.path() + "/";
        const fs::path built(STRANDIX_PACKAGE_DIR);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(built, ec)) {
            const fs::path name = entry.path().filename();
            if (name != "worlds") {
                fs::create_symlink(entry.path(), dir_ / name, ec);
                continue;
            }
            fs::create_directory(dir_ / name, ec);
            for (const auto& level : fs::directory_iterator(entry.path(), ec))
                fs::create_symlink(level.path(), dir_ / name / level.path().filename(), ec);
        }
    }
    const std::string& dir() const { return dir_; }
    /// Gives world `slug` a level file of `levels` playable levels, unless it has one.
    void addLevels(const std::string& slug, int levels) const {
        const std::string path = dir_ + "worlds/" + slug + ".wld";
        if (std::filesystem::exists(path) || levels <= 0) return;
        std::ofstream out(path);
        for (int i = 0; i < levels; ++i) out << "5,5,0,0,0;0,1,2,3,4;5,6,7,8,9;10,11,12,13,14;15,16,17,18,19;20,21,22,23,24\n";
    }

private:
    testenv::TempDir folder_{"strandix-package"};
    std::string dir_;
};

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() : env(packageOptions(package)) {
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        Config::init();
        XmlSetting::getInstance()->loadXml("config.xml", "config");
        Linker* linker = Linker::getInstance();
        linker->uiScale = 1.f;
        linker->soundOn = true;
        linker->solvedCount = 0;
        linker->pendingScene = nullptr;
        Level::getInstance()->setup();
        Level::getInstance()->setCurrentWorld("");
        Level::getInstance()->setCurrentLevel(-1);
        BDiamonds::getInstance()->load();
        setHostBridge(std::make_unique<RecordingHost>(&host));
        engine::Audio::getInstance()->setBackend(std::make_unique<RecordingAudio>(&audio));
        NAd* ad = NAd::getInstance();
        ad->setPlugin(nullptr);
        ad->cancelVideo();
        ad->rewardCallback = nullptr;
        ad->rewardNode.reset();
    }
    ~ScreenTest() override {
        NAd::getInstance()->setPlugin(nullptr);
        NAd::getInstance()->cancelVideo();
        NAd::getInstance()->rewardCallback = nullptr;
        NAd::getInstance()->rewardNode.reset();
        env.runtime().reset();
        engine::Audio::getInstance()->setBackend(nullptr);
        setHostBridge(nullptr);
        Level::getInstance()->setCurrentWorld("");
        Level::getInstance()->setCurrentLevel(-1);
        XmlSetting::getInstance()->clear();
        Level::getInstance()->setup();
        Cache::getInstance()->clear();
    }

    /// Runs `scene` (or replaces the running one) and lets it appear and build itself.
    void show(engine::Scene* scene, int frames = 3) {
        if (env.runtime().getRunningScene())
            env.runtime().replaceScene(scene);
        else
            env.run(scene);
        env.step(frames);
    }
    /// The running scene's screen layer.
    NLayer* screen() const { return Linker::getCurrentLayer(); }
    template <class T>
    T* screenAs() const {
        return dynamic_cast<T*>(screen());
    }
    /// The dialog in the running scene, or null.
    NDialog* dialog() const {
        engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
        return scene ? dynamic_cast<NDialog*>(scene->getChildByName("dialog")) : nullptr;
    }

    /// The world point at the centre of `node`.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    /// A finger taps the centre of `node`; then a frame passes (a scene change takes effect).
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        env.tap(centreOf(node));
    }
    engine::Node* child(const std::string& name) const { return screen() ? screen()->getChildByName(name) : nullptr; }
    std::string labelText(engine::Node* parent, const std::string& name) const {
        auto* label = parent ? dynamic_cast<engine::Label*>(parent->getChildByName(name)) : nullptr;
        return label ? label->getString() : "<no " + name + ">";
    }

    /// The world point of the centre of board cell (column, row) of the board on screen.
    static engine::Vec2 cellPoint(int column, int row) {
        Grid* grid = Grid::current();
        engine::Node* root = grid->getRoot();
        return root->getParent()->convertToWorldSpace(
            grid->getAbsolutePosition(engine::Vec2(float(column), float(row))));
    }
    /// Draws every rope of the level on screen along its solution, with real touches.
    void solveBoard() {
        Grid* grid = Grid::current();
        ASSERT_NE(grid, nullptr);
        const auto& rows = Level::getInstance()->getWL("")->getLevelRows();
        for (size_t r = 1; r < rows.size(); ++r) {
            const std::vector<int>& keys = rows[r];
            auto at = [&](int key) { return cellPoint(key % grid->getColumns(), key / grid->getColumns()); };
            env.touchDown(at(keys.front()));
            for (size_t k = 1; k < keys.size(); ++k) env.touchMove(at(keys[k]));
            env.touchUp(at(keys.back()));
            env.step();
        }
    }

    /// Replaces the catalogue with the worlds of `xml` (a document of world entries, listed in
    /// the order of their element names); their progress is read from the store as usual.
    void useCatalogue(const std::string& xml) {
        // Each tree is registered once per root name, so every catalogue gets a name of its own.
        const std::string rootName = "testworlds" + std::to_string(++catalogues_);
        XmlSetting::getInstance()->loadXmlText(xml, rootName);
        XmlNode* root = XmlSetting::getInstance()->getXEDoc(rootName);
        Level* level = Level::getInstance();
        level->worlds.clear();
        level->slugs.clear();
        if (!root) return;
        for (const auto& entry : root->getChildren()) {
            // A world has as many levels as its file holds: made-up worlds get a file.
            package.addLevels(XmlSetting::getInstance()->getVal(entry.second, "slug", ""),
                              Util::parseQuickInt(XmlSetting::getInstance()->getVal(entry.second, "levels.total", ""), 0, 0));
            auto* world = new LvlWorld();
            world->setup(entry.second);
            level->slugs.push_back(world->slug);
            level->addWL(world->slug, world);
        }
    }
    /// A catalogue entry.
    static std::string worldXml(const std::string& tag, const std::string& slug, const std::string& name, int total,
                                const std::string& mode = "open", const std::string& rowxcol = "4,5",
                                const std::string& meta = "0,5,5") {
        return "<" + tag + "><slug>" + slug + "</slug><name>" + name + "</name><desc>About " + name +
               "</desc><levels><total>" + std::to_string(total) + "</total><mode>" + mode + "</mode><rowxcol>" +
               rowxcol + "</rowxcol><meta>" + meta + "</meta></levels></" + tag + ">";
    }

    static testenv::TestEnv::Options packageOptions(const PackageOverlay& overlay) {
        testenv::TestEnv::Options options;
        options.packageDir = overlay.dir();
        return options;
    }

    PackageOverlay package;
    testenv::TestEnv env;
    int catalogues_ = 0;
    HostLog host;
    AudioLog audio;
};

}  // namespace screens_test
