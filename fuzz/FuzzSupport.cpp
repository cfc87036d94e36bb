#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/sdl/Backend.h"

namespace fuzz {

namespace {
void dropLine(const char*) {}
}  // namespace

const std::string& scratchDir() {
    // Never destroyed, so the exit handler that removes the folder can still name it.
    static const std::string* dir = [] {
        auto* d = new std::string(
            (std::filesystem::temp_directory_path() / ("strandix-fuzz-" + std::to_string(::getpid()))).string() + "/");
        std::filesystem::create_directories(*d + "worlds");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchDir(), ec);
        });
        return d;
    }();
    return *dir;
}

void writeLevelFile(const std::string& slug, int levels) {
    std::ofstream out(scratchDir() + "worlds/" + slug + ".wld", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < levels; ++i) out << "2,2,0,0,0;0,1,3,2\n";
}

void setUp(const std::string& packageRoot) {
    // Log lines are part of the code under test (they are formatted) but not of the output.
    engine::setLogSink(&dropLine);
    engine::sdl::install();  // the board's pictures load as in the game
    engine::Files* files = engine::Files::getInstance();
    files->setPackageRoot(packageRoot.empty() ? scratchDir() : packageRoot);
    files->setWritablePath(scratchDir() + "data");
    engine::Store::getInstance()->open(":memory:");
}

}  // namespace fuzz
