#pragma once
// A fresh world for the data tests: the headless engine runtime (TestEnv) over an empty package
// folder of the test's own, a fresh data folder with the engine's store in it, and every
// process-wide registry of the configuration and progress data (configuration trees, cache,
// clock) back to its start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "config/Cache.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Store.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"

namespace testdata {

namespace fs = std::filesystem;

class DataEnv : public ::testing::Test {
protected:
    void SetUp() override {
        package_ = std::make_unique<testenv::TempDir>("strandix-data");
        ASSERT_TRUE(package_->made());
        packageDir_ = package_->path();
        testenv::TestEnv::Options options;
        options.packageDir = packageDir_;
        env = std::make_unique<testenv::TestEnv>(options);
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        Util::setClock(nullptr);
    }

    void TearDown() override {
        env.reset();
        Util::setClock(nullptr);
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        package_.reset();
    }

    const std::string& packageDir() const { return packageDir_; }
    std::string storePath() const { return env->dataDir() + "store.sqlite"; }

    /// Writes `content` (bytes as given) to the package file `path`.
    void writePackageFile(const std::string& path, const std::string& content) {
        fs::path full = fs::path(packageDir_) / path;
        fs::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out << content;
    }

    /// Closes and reopens the store file, as a restart does.
    void reopenStore() {
        engine::Store::getInstance()->close();
        ASSERT_TRUE(engine::Store::getInstance()->open(storePath()));
    }

    std::unique_ptr<testenv::TestEnv> env;
    std::unique_ptr<testenv::TempDir> package_;
    std::string packageDir_;
};

}  // namespace testdata
