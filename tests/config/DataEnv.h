#pragma once
// A fresh world for the data tests: an empty package folder and data folder in a new temporary
// directory, the engine's store opened there, and every process-wide registry of the game data
// (configuration trees, cache, navigator values, resolution sizes, clock) back to its start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppDelegate.h"
#include "app/Linker.h"
#include "config/Cache.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Files.h"
#include "engine/Store.h"

namespace testdata {

namespace fs = std::filesystem;

class DataEnv : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "strandix-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(packageDir());
        fs::create_directories(dataDir());
        engine::Files::getInstance()->setPackageRoot(packageDir());
        engine::Files::getInstance()->setWritablePath(dataDir());
        ASSERT_TRUE(engine::Store::getInstance()->open(storePath()));
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        Linker* linker = Linker::getInstance();
        linker->pendingScene = nullptr;
        linker->uiScale = 0.f;
        linker->solvedCount = 0;
        linker->soundOn = true;
        linker->backgroundMusic.clear();
        AppDelegate::resetResolutionSizes();
        Util::setClock(nullptr);
    }

    void TearDown() override {
        engine::Store::getInstance()->close();
        Util::setClock(nullptr);
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string packageDir() const { return (root_ / "package").string(); }
    std::string dataDir() const { return (root_ / "data").string(); }
    std::string storePath() const { return (root_ / "data" / "store.sqlite").string(); }

    /// Writes `content` (bytes as given) to the package file `path`.
    void writePackageFile(const std::string& path, const std::string& content) {
        fs::path full = fs::path(packageDir()) / path;
        fs::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out << content;
    }

    /// Closes and reopens the store file, as a restart does.
    void reopenStore() {
        engine::Store::getInstance()->close();
        ASSERT_TRUE(engine::Store::getInstance()->open(storePath()));
    }

    fs::path root_;
};

}  // namespace testdata
