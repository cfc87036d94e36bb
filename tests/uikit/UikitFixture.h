#pragma once
// Shared fixture of the UI kit tests: a headless engine over a small package made for these tests
// (plain PNGs of known sizes, the bundled font, a click sound), a configuration tree loaded from
// an XML string, and a screen layer named "current_layer" in the running scene.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Linker.h"
#include "config/Cache.h"
#include "config/XmlSetting.h"
#include "engine/Audio.h"
#include "engine/Node.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "uikit/NLayer.h"

namespace uikit_test {

namespace fs = std::filesystem;

/// Writes a w×h PNG filled with one colour.
inline void writePng(const fs::path& path, int w, int h, Uint32 rgba) {
    fs::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, rgba >> 24, (rgba >> 16) & 255, (rgba >> 8) & 255, rgba & 255));
    ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);
}

/// Fills `root` with the test package: img/w<W>h<H>.png for the sizes the tests use,
/// fonts/DejaVuSans.ttf (copied from the system), sounds/tab.mp3 (bytes only: the recording
/// audio back end never decodes it). Returns `root`.
inline std::string fillPackage(const fs::path& root) {
    fs::create_directories(root / "fonts");
    fs::create_directories(root / "sounds");
    const int sizes[][2] = {{100, 40}, {40, 40}, {200, 100}, {60, 20}, {10, 10}, {768, 1136}, {300, 400}};
    for (auto& s : sizes)
        writePng(root / "img" / ("w" + std::to_string(s[0]) + "h" + std::to_string(s[1]) + ".png"), s[0], s[1],
                 0x3366ccff);
    writePng(root / "img" / "music_on.png", 50, 50, 0x00ff00ff);
    writePng(root / "img" / "music_off.png", 30, 30, 0xff0000ff);
    const char* systemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::error_code ec;
    fs::copy_file(systemFont, root / "fonts" / "DejaVuSans.ttf", fs::copy_options::overwrite_existing, ec);
    std::ofstream(root / "sounds" / "tab.mp3") << "not decoded";
    return root.string();
}

/// The test package: made once per test program and removed when the program ends.
inline const std::string& packageDir() {
    static const testenv::TempDir dir("strandix-uikit-pkg");
    static const std::string root = dir.made() ? fillPackage(dir.path()) : ".";
    return root;
}

/// Records the effects played, in order.
class RecordingAudio : public engine::AudioBackend {
public:
    explicit RecordingAudio(std::vector<std::string>* effects) : effects_(effects) {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    unsigned playEffect(const std::string& path, bool, float, float, float) override {
        effects_->push_back(path);
        return 1;
    }

private:
    std::vector<std::string>* effects_;
};

inline testenv::TestEnv::Options envOptions() {
    testenv::TestEnv::Options o;
    o.packageDir = packageDir();
    return o;
}

class UikitTest : public ::testing::Test {
protected:
    UikitTest() : env(envOptions()) {
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        Linker::getInstance()->uiScale = 1.f;
        Linker::getInstance()->soundOn = true;
        engine::Audio::getInstance()->setBackend(std::make_unique<RecordingAudio>(&effects));
        scene = engine::Scene::create();
        env.run(scene);
    }
    ~UikitTest() override {
        engine::Audio::getInstance()->setBackend(nullptr);
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
    }

    /// Registers `xml` as the "config" tree (the document element's name does not matter).
    void loadConfig(const std::string& xml) { XmlSetting::getInstance()->loadXmlText(xml, "config"); }

    /// A screen layer with the given configuration name, set up and added as "current_layer".
    NLayer* addScreen(const std::string& uiName) {
        NLayer* layer = NLayer::create();
        layer->uiName = uiName;
        layer->setup();
        layer->setName("current_layer");
        scene->addChild(layer);
        return layer;
    }

    testenv::TestEnv env;
    engine::Scene* scene = nullptr;
    std::vector<std::string> effects;
};

}  // namespace uikit_test
