// The `strandix` program itself: headless scripts give the same pictures on every run, bad
// input gives a clear message and a non-zero exit, and a window opens, draws and quits.
#include <SDL.h>
#include <SDL_image.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ProgramRun.h"
#include "tests/desktop/SignalAndWait.h"
#include "tests/support/WindowRun.h"

namespace {

namespace fs = std::filesystem;

using testrun::Outcome;
using testrun::quote;
using testrun::readBytes;
using testrun::run;

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("strandix-runner-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }
    // A headless run of `script` with a fresh data folder; shots land in dir/<tag>-*.png.
    Outcome headless(const std::string& script, const std::string& tag, const std::string& extra = "") {
        std::string s = script;
        for (size_t at; (at = s.find("@")) != std::string::npos;) s.replace(at, 1, (dir / (tag + "-")).string());
        fs::path file = write(tag + ".txt", s);
        fs::path data = dir / ("data-" + tag);
        return run("--headless --script " + quote(file.string()) + " --data " + quote(data.string()) +
                   " --size 384x568 " + extra);
    }
    fs::path dir;
};

const char* kPlayScript =
    "wait 0.5\n"
    "shot @start.png\n"
    "tap 384 568\n"
    "drag 200 400 600 700 12\n"
    "wait 0.3\n"
    "background\n"
    "wait 0.2\n"
    "foreground\n"
    "wait 0.2\n"
    "shot @end.png\n";

TEST_F(RunnerTest, HeadlessRunsGiveTheSamePicturesEveryTime) {
    for (const char* mode : {"", "--demo"}) {
        SCOPED_TRACE(*mode ? mode : "the game");
        std::string a = std::string("a") + (*mode ? "demo" : "game"), b = std::string("b") + (*mode ? "demo" : "game");
        Outcome first = headless(kPlayScript, a, mode);
        ASSERT_EQ(first.status, 0) << first.output;
        Outcome second = headless(kPlayScript, b, mode);
        ASSERT_EQ(second.status, 0) << second.output;
        for (const char* shot : {"start.png", "end.png"}) {
            std::string x = readBytes(dir / (a + "-" + shot)), y = readBytes(dir / (b + "-" + shot));
            ASSERT_FALSE(x.empty()) << shot;
            EXPECT_EQ(x, y) << shot << " differs between two runs";
        }
        if (*mode) {
            // The demo paints where the finger went: the touches reached the scene.
            EXPECT_NE(readBytes(dir / (a + "-start.png")), readBytes(dir / (a + "-end.png")));
        }
    }
}

TEST_F(RunnerTest, ShotsAreFramesOfTheRequestedSize) {
    Outcome r = headless("shot @frame.png\n", "size", "--demo");
    ASSERT_EQ(r.status, 0) << r.output;
    SDL_Surface* s = IMG_Load((dir / "size-frame.png").string().c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 384);
    EXPECT_EQ(s->h, 568);
    SDL_FreeSurface(s);
}

// The game's debug lines ("NBUTTON ...", "ddddd transition scene") go through the engine log on
// every button touch and scene change; the terminal shows them only when asked to.
TEST_F(RunnerTest, EngineLogLinesArePrintedOnlyWithVerbose) {
    const char* script =
        "wait 0.5\n"
        "press btn_play\n"
        "wait 0.3\n"
        "expect-screen menu_world\n";
    Outcome quiet = headless(script, "quiet");
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output, "") << quiet.output;
    Outcome verbose = headless(script, "verbose", "--verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("NBUTTON onTouchesEnded.. "), std::string::npos) << verbose.output;
    EXPECT_NE(verbose.output.find("ddddd transition scene"), std::string::npos) << verbose.output;
}

TEST_F(RunnerTest, BadInputIsReportedWithoutACrash) {
    struct Case {
        std::string args;
        std::string message;
    };
    fs::path bad = write("bad.txt", "wait 0.1\n\ntap 10 zz\n");
    fs::path unwritable = write("unwritable.txt", "shot /no/such/folder/x.png\n");
    fs::path noBoard = write("noboard.txt", "wait 0.1\ntapcell 0 0\n");
    const Case cases[] = {
        {"--headless --script " + quote(bad.string()) + " --demo", bad.string() + ":3: 'zz' is not a number"},
        {"--headless --script " + quote((dir / "missing.txt").string()), "cannot read the script"},
        {"--headless", "--headless needs --script FILE"},
        {"--size 12", "--size wants WxH"},
        {"--size 0x100", "--size wants WxH"},
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--assets " + quote((dir / "nowhere").string()), "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = run(c.args + " --data " + quote((dir / "data").string()));
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    Outcome r = run("--headless --demo --script " + quote(unwritable.string()) + " --data " + quote((dir / "d").string()));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(":1: cannot write /no/such/folder/x.png"), std::string::npos) << r.output;
    // The demo has no board: addressing a cell is an error of that line, not a crash.
    r = run("--headless --demo --script " + quote(noBoard.string()) + " --data " + quote((dir / "d").string()));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(":2: no board cell 0 0 on screen"), std::string::npos) << r.output;
}

// --frame-times draws and times every frame: one line per frame of the script, each naming its
// script line, and the first frame of a new screen marked (the game's first screen, then the
// world selection the play button leads to).
TEST_F(RunnerTest, FrameTimesHaveOneLinePerFrameAndMarkEachNewScreen) {
    fs::path times = dir / "times.tsv";
    Outcome r = headless("wait 0.5\npress btn_play\nwait 0.25\n", "times", "--frame-times " + quote(times.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(times);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "frame\tline\tnew_scene\tinput_us\tupdate_us\tdraw_us\tcpu_us\tresident_kb\tclock_s");
    struct Row {
        int frame, line, newScene;
        double input, update, draw, cpu;
        long resident;
        double clock;
    };
    std::vector<Row> rows;
    for (Row w;
         in >> w.frame >> w.line >> w.newScene >> w.input >> w.update >> w.draw >> w.cpu >> w.resident >> w.clock;)
        rows.push_back(w);
    // The first frame, 30 of the wait, the press's two (down, lift), 15 of the last wait.
    ASSERT_EQ(rows.size(), 48u);
    std::vector<int> newScenes;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].frame, static_cast<int>(i));
        EXPECT_GT(rows[i].draw, 0.0) << "frame " << i << " was not drawn";
        EXPECT_GT(rows[i].cpu, 0.0) << "frame " << i;
        EXPECT_GT(rows[i].resident, 0) << "frame " << i;
        if (rows[i].newScene) newScenes.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(rows[1].line, 1);
    EXPECT_EQ(rows[31].line, 2);
    EXPECT_GT(rows[32].input, 0.0) << "the press's lift is handled before its frame";
    EXPECT_EQ(newScenes, (std::vector<int>{0, 32})) << "the lift before frame 32 replaces the screen";
    Outcome bad = run("--frame-times " + quote(times.string()));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("--frame-times is for --headless runs"), std::string::npos) << bad.output;
}

// A runner busy with a long script (a frame and a picture every few milliseconds) stops at the
// next frame when it is told to, closes the store (its log folded away) and says why in its
// exit status. SDL would otherwise take these signals for a quit event, which a headless run
// never reads: it went on to the end of the script.
TEST_F(RunnerTest, SigtermAndSigintStopABusyRunnerAtTheNextFrameWithTheStoreClosed) {
    std::string script = "wait 0.3\n";
    for (int i = 0; i < 3000; ++i) script += "wait 0.02\nshot " + (dir / "busy.png").string() + "\n";
    const fs::path file = write("busy.txt", script);
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path data = dir / ("data-" + std::to_string(sig));
        const std::string program = STRANDIX_PROGRAM;
        std::vector<std::string> args = {program, "--headless", "--script", file.string(), "--data", data.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, (dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &io, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&io);
        // Under way: the first pictures are written.
        const auto started = std::chrono::steady_clock::now();
        while (!fs::exists(dir / "busy.png") && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::chrono::steady_clock::duration took{};
        const std::optional<int> ended = desktop_test::signalAndWait(pid, sig, std::chrono::seconds(10), took);
        ASSERT_TRUE(ended) << "the runner did not stop";
        const int status = *ended;
        EXPECT_LT(took, std::chrono::seconds(2));
        const std::string output = readBytes(dir / "out.txt");
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << output;
        EXPECT_NE(output.find(std::string("stopped by ") + (sig == SIGINT ? "SIGINT" : "SIGTERM")), std::string::npos)
            << output;
        EXPECT_TRUE(fs::exists(data / "store.sqlite"));
        EXPECT_FALSE(fs::exists(data / "store.sqlite-wal")) << "the store was not closed";
        fs::remove(dir / "busy.png");
    }
}

TEST_F(RunnerTest, HelpShowsTheUsage) {
    Outcome r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("usage: strandix [--size WxH]"), std::string::npos) << r.output;
}

TEST_F(RunnerTest, WindowOpensRendersAndQuitsUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path shot = dir / "window.png";
    Outcome r = run("--demo --frames 20 --size 240x355 --shot " + quote(shot.string()) + " --data " +
                    quote((dir / "data").string()),
                testenv::windowRunEnvironment() + " timeout 120 xvfb-run -a -s '-screen 0 640x480x24' ");
    ASSERT_EQ(r.status, 0) << r.output;
    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_TRUE(loaded) << r.output;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(s->w, 240);
    EXPECT_EQ(s->h, 355);
    // The demo's background is not black, and its title is white: the window really drew.
    long bright = 0;
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint8_t* p = px + static_cast<size_t>(y) * s->pitch + x * 4;
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(bright, 50);
    SDL_FreeSurface(s);
}

}  // namespace

namespace {
// A copy of the built package whose config.xml has `from` replaced by `to` (once).
fs::path packageWith(const fs::path& at, const std::string& from, const std::string& to) {
    fs::copy(STRANDIX_PACKAGE_DIR, at, fs::copy_options::recursive);
    std::string config = readBytes(at / "config.xml");
    const size_t found = config.find(from);
    if (found != std::string::npos) config.replace(found, from.size(), to);
    std::ofstream(at / "config.xml", std::ios::binary | std::ios::trunc) << config;
    return at;
}
}  // namespace

// `solve` drags through the board; with the game's back button laid over the board (on the
// endpoint of Meadow 1 the first rope is drawn from) a drag presses it and the screen (and the
// world) ends mid-solve. The runner must say so, not read the world it held before the drag (a
// use after free under the sanitizer).
TEST_F(RunnerTest, SolveStopsWithAMessageWhenADragEndsTheScreen) {
    const fs::path package = packageWith(dir / "package",
                                         "<btn_back>\n        <src>ui/btn_back.png</src>\n        <z_index>20</z_index>\n"
                                         "        <position>\n          <left>20</left>\n          <top>16</top>",
                                         "<btn_back>\n        <src>ui/btn_back.png</src>\n        <z_index>20</z_index>\n"
                                         "        <position>\n          <left>630</left>\n          <top>655</top>");
    ASSERT_NE(readBytes(package / "config.xml").find("<top>655</top>"), std::string::npos);
    Outcome r = headless(
        "wait 0.5\npress btn_play\nwait 0.3\ntap-text Meadow\nwait 0.3\ntap-text 1\nwait 0.3\nexpect-screen play\n"
        "solve\n",
        "over", "--assets " + quote(package.string()));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(":9: the board left the screen while it was being solved"), std::string::npos) << r.output;
}

// A package with a picture, a font and a sound gone: the game goes on without them, and with
// --verbose each missing file is named once.
TEST_F(RunnerTest, MissingFilesAreNamedOnceWithVerbose) {
    const fs::path package = packageWith(dir / "package", "", "");
    for (const char* gone : {"ui/btn_settings.png", "fonts/DejaVuSans-Bold.ttf", "sounds/tab.mp3"})
        ASSERT_TRUE(fs::remove(package / gone)) << gone;
    Outcome r = headless("wait 0.5\npress btn_play\nwait 0.3\nexpect-screen menu_world\nback\nwait 0.3\n", "missing",
                         "--verbose --assets " + quote(package.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* line : {"no picture ui/btn_settings.png", "no font fonts/DejaVuSans-Bold.ttf",
                             "no sound sounds/tab.mp3"}) {
        SCOPED_TRACE(line);
        const size_t first = r.output.find(line);
        ASSERT_NE(first, std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(line, first + 1), std::string::npos) << "said once";
    }
}

// Without its configuration the game does not start: a clear line and a non-zero exit, not a
// black screen with no word.
TEST_F(RunnerTest, AMissingOrBrokenConfigurationEndsTheStartWithAMessage) {
    const struct {
        const char* name;
        const char* config;  // null: no file
        const char* message;
    } rows[] = {
        {"missing", nullptr, "strandix: cannot start: config.xml is missing from the package"},
        {"broken", "<config><ui><home></ui>", "strandix: cannot start: config.xml is not well-formed XML"},
        {"empty", "", "strandix: cannot start: config.xml is empty"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path package = packageWith(dir / (std::string("package-") + row.name), "", "");
        if (row.config)
            std::ofstream(package / "config.xml", std::ios::binary | std::ios::trunc) << row.config;
        else
            fs::remove(package / "config.xml");
        Outcome r = headless("wait 0.5\n", row.name, "--assets " + quote(package.string()));
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(row.message), std::string::npos) << r.output;
    }
}
