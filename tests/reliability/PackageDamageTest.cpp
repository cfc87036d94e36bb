// The game on a damaged package: a copy of the built package with one kind of damage, played
// headless through the real screens. The game must start, go where the player taps and end
// normally; what is missing is skipped (no levels for a missing level file, no picture for an
// image that does not decode, silence for a sound that does not). Only a configuration it cannot
// read stops the start, with a line saying so.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

using testrun::Outcome;
using testrun::quote;

Outcome runGame(const fs::path& assets, const fs::path& data, const fs::path& script) {
    return testrun::run("--headless --size 384x568 --assets " + quote(assets.string()) + " --data " +
                        quote(data.string()) + " --script " + quote(script.string()));
}

void overwrite(const fs::path& file, const std::string& bytes) {
    fs::remove(file);  // the copy may be a link into the build's package
    std::ofstream(file, std::ios::binary) << bytes;
}

const std::string kOpenMeadowFirstLevel =
    "wait 0.5\n"
    "expect-screen home\n"
    "press btn_play\n"
    "wait 0.3\n"
    "expect-screen menu_world\n"
    "tap-text Meadow\n"
    "wait 0.3\n"
    "expect-screen menu_level\n"
    "tap-text 1\n"
    "wait 0.3\n"
    "expect-screen play\n";

struct Damage {
    const char* name;
    std::function<void(const fs::path& package)> apply;
    std::string script;
    /// What the run must end with when it cannot start: its status and a line it prints.
    int status = 0;
    const char* message = nullptr;
};

TEST(DamagedPackageTest, TheGameStartsAndDegradesQuietly) {
    const Damage cases[] = {
        {"config.xml cut off halfway",
         [](const fs::path& pkg) {
             std::ifstream in(pkg / "config.xml", std::ios::binary);
             std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             overwrite(pkg / "config.xml", xml.substr(0, xml.size() / 2));
         },
         // Nothing could be laid out: the start stops with a clear line instead of a bare screen.
         "wait 0.5\n", 2, "strandix: cannot start: config.xml is not well-formed XML"},
        {"worlds.xml names a level file that is missing",
         [](const fs::path& pkg) { fs::remove(pkg / "worlds" / "meadow.wld"); },
         // The world has no levels: its level screen is empty, a tap there opens nothing, and
         // the way back works.
         "wait 0.5\n"
         "expect-screen home\n"
         "press btn_play\n"
         "wait 0.3\n"
         "tap-text Meadow\n"
         "wait 0.3\n"
         "expect-screen menu_level\n"
         "tap 384 568\n"
         "wait 0.3\n"
         "expect-screen menu_level\n"
         "shot @screen.png\n"
         "press btn_back\n"
         "wait 0.3\n"
         "expect-screen menu_world\n"},
        {"board images that are not PNG files",
         [](const fs::path& pkg) {
             for (const char* f : {"flow/bg.png", "flow/line_0.png", "flow/mask_0.png", "flow/point_1.png"})
                 overwrite(pkg / f, "GIF89a this is not a picture");
         },
         // The board is played and solved all the same; the cells without art are not drawn.
         kOpenMeadowFirstLevel +
             "solve\n"
             "wait 0.5\n"
             "expect-visible dialog\n"
             "shot @screen.png\n"},
        {"sounds that are not mp3 files",
         [](const fs::path& pkg) {
             for (const auto& e : fs::directory_iterator(pkg / "sounds")) overwrite(e.path(), "ID3 not really a sound");
         },
         // Music and effects stay silent; the game goes on.
         kOpenMeadowFirstLevel +
             "solve\n"
             "wait 0.5\n"
             "expect-visible dialog\n"
             "press dialog/btn_close\n"
             "wait 0.3\n"
             "background\n"
             "foreground\n"
             "wait 0.2\n"
             "shot @screen.png\n"},
    };
    const fs::path root = fs::temp_directory_path() / ("strandix-damaged-" + std::to_string(::getpid()));
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(root, ec);
        const fs::path pkg = root / "package", data = root / "data";
        fs::create_directories(root);
        fs::copy(STRANDIX_PACKAGE_DIR, pkg, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        c.apply(pkg);
        std::string script = c.script;
        for (size_t at; (at = script.find('@')) != std::string::npos;) script.replace(at, 1, (root / "").string());
        const fs::path scriptFile = root / "script.txt";
        std::ofstream(scriptFile) << script;

        const Outcome r = runGame(pkg, data, scriptFile);
        EXPECT_EQ(r.status, c.status) << r.output;
        if (c.message)
            EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        else
            EXPECT_TRUE(fs::exists(root / "screen.png")) << r.output;
        EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
