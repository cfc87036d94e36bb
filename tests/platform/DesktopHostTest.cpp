// The desktop host: which addresses start the opener and how the address reaches it, alerts as
// an in-game panel answered by real touches, and shares written to the data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/sdl/Fonts.h"
#include "hosts/desktop/DesktopHost.h"
#include "platform/NativeAlert.h"
#include "platform/NativeBridge.h"
#include "platform/NativeShare.h"
#include "tests/support/TestEnv.h"

namespace {

// A path that cannot be opened gives an empty string instead of an error, so a missing file shows
// up as a failed comparison in the caller. Binary mode keeps the bytes unchanged, which the image
// comparison in the share test needs.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Any failure of stat counts as absent, and a directory counts as present just as a file does.
bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The fixture replaces the opener program with a script in the test's data folder and judges a
// start by the file that script leaves behind. A test calls install() to put a desktop host behind
// the static bridges, acts through those, then looks at the record, the log or the host's panels.
class DesktopHostTest : public testenv::EngineTest {
protected:
    void SetUp() override {
        // A stand-in opener that writes its argument count and each argument on a line.
        opener = env.dataDir() + "opener.sh";
        record = env.dataDir() + "opened.txt";
        std::ofstream script(opener);
        // The script writes under a .tmp name and renames it when done, so the record appears
        // complete and can be read the moment it exists. Started with one address, it leaves "1"
        // on the first line and the address on the second; printf with %s prints backslashes and
        // leading dashes as they came.
        script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
               << record << ".tmp\"\nmv \"" << record << ".tmp\" \"" << record << "\"\n";
        // The handle must be closed before the script is started: the text has to be on disk, and
        // a system may refuse to execute a file that is still open for writing.
        script.close();
        // A file made by ofstream has no execute permission, and without it the host could not
        // start the script.
        chmod(opener.c_str(), 0755);
    }
    void TearDown() override {
        // The bridge is shared by the whole process, so it is cleared here and the next test does
        // not begin with this test's host.
        setHostBridge(nullptr);
        engine::sdl::closeAllFonts();  // the panels' fonts, which the engine keeps for the process
    }

    // Ownership goes to the bridge. The returned pointer is borrowed and must not be used once
    // another host is installed or TearDown has cleared the bridge.
    DesktopHost* install(DesktopHost::Options options) {
        auto host = std::make_unique<DesktopHost>(options);
        DesktopHost* raw = host.get();
        setHostBridge(std::move(host));
        return raw;
    }
    /// What the opener recorded; waits (up to 5 s) for it to run, since it runs on its own.
    std::string waitForOpener() {
        // 500 rounds of 10 ms make the 5 s limit. On a timeout the loop simply ends and the read
        // gives an empty string, so the caller's comparison fails instead of the test hanging.
        for (int i = 0; i < 500 && !exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readFile(record);
    }

    std::string opener, record;
};

// The accepted rows show that the scheme is matched whatever its case, and that spaces, quotes and
// semicolons are allowed after it. The refused rows show that a scheme with nothing behind it, a
// leading space or dash, a line break, or the control byte 0x7f is enough to turn an address down.
TEST(DesktopUrlsTest, OnlyWebAndMailAddressesAreOpened) {
    const struct {
        const char* url;
        bool opened;
    } rows[] = {
        {"https://example.org/apps", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:team@example.org", true},
        {"https://example.org/a b'c\";rm -rf x", true},  // harmless: one argument, no shell
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"mailto:", false},
        {"", false},
        {" https://example.org", false},
        {"-https://example.org", false},
        {"/usr/bin/xterm", false},
        {"https://example.org/\nfile:///etc/passwd", false},
        {"https://example.org/\x7f", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(DesktopHost::isOpenableUrl(row.url), row.opened);
    }
}

TEST_F(DesktopHostTest, TheAddressReachesTheOpenerAsOneArgumentAndRunsNothingElse) {
    install({opener, true, ""});
    const std::string marker = env.dataDir() + "ran";
    // The address carries two touch commands, one after a semicolon and one inside $( ). If a
    // shell interpreted the text, either would create the marker file.
    const std::string url = "https://example.org/a b?q='x'&r=\"y\";touch " + marker + ";$(touch " + marker + ")";
    NativeBridge::openUrl(url);
    // The count of 1 shows that the spaces and quotes did not split the address, and the second
    // line that no character was changed.
    EXPECT_EQ(waitForOpener(), "1\n" + url + "\n");
    // Checked after the opener has left its record, so the absence of the marker cannot merely
    // mean that nothing had run yet.
    EXPECT_FALSE(exists(marker));
}

TEST_F(DesktopHostTest, RefusedAddressesNeverStartTheOpenerAndAreLogged) {
    install({opener, true, ""});
    testenv::LogCapture log;
    NativeBridge::openUrl("file:///etc/passwd");
    NativeBridge::openUrl("");
    // The opener runs on its own, so a wrong start would show up late. The pause gives it time to
    // leave a record before the absence of one is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(exists(record));
    EXPECT_TRUE(log.contains("refused to open \"file:///etc/passwd\""));
}

// Four hosts are installed in turn, each replacing the one before. The first two try to start a
// program that is not there; the last two have a working opener but must not start it. The
// numbered addresses tie each log line to its step.
TEST_F(DesktopHostTest, AMissingOpenerOrNoDisplayIsLoggedNotFatal) {
    testenv::LogCapture log;
    install({env.dataDir() + "no-such-opener", true, ""});
    NativeBridge::openUrl("https://example.org/1");
    EXPECT_TRUE(log.contains("could not open https://example.org/1"));
    // A bare name instead of a path, so both ways of naming an absent program are covered.
    install({"strandix-no-such-program", true, ""});
    NativeBridge::openUrl("https://example.org/2");
    EXPECT_TRUE(log.contains("could not open https://example.org/2"));
    // The opener exists here, so it is the second option, false for no display, that keeps it from
    // running.
    install({opener, false, ""});
    NativeBridge::openUrl("https://example.org/3");
    EXPECT_TRUE(log.contains("would open https://example.org/3"));
    install({opener, true, "", true});  // a headless run: no window was ever opened
    NativeBridge::openUrl("https://example.org/4");
    EXPECT_TRUE(log.contains("would open https://example.org/4"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(exists(record));
}

// The label of the panel's shown button `button`.
std::string buttonText(DesktopPanel* panel, int button) {
    // The label is found by position: a child label whose centre lies less than one unit from the
    // button's centre on both axes.
    const engine::Vec2 centre = panel->getButtonCenter(button);
    for (engine::Node* child : panel->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label && std::abs(label->getPositionX() - centre.x) < 1.f && std::abs(label->getPositionY() - centre.y) < 1.f)
            return label->getString();
    }
    // No button carries this text, so a missing label fails the caller's comparison in a readable
    // way.
    return "<none>";
}

// The buttons read left to right towards the affirmative one, as on a desktop or phone dialog:
// the third, then the cancelling one, the default last; each still answers as its own.
TEST_F(DesktopHostTest, AnAlertIsAPanelWhoseButtonsAnswerOnTheNextFrame) {
    DesktopHost* host = install({});
    auto* scene = engine::Scene::create();
    // The scene must be running before an alert is shown, because the panel becomes its child.
    env.run(scene);
    struct Row {
        int shownAt;  // 0 = left
        const char* label;
        NativeAlert::ButtonType type;
    };
    int alerts = 0;
    // The rows follow the order in which the labels are passed, while shownAt is the place on
    // screen. "Erase" is passed first but sits at 2, the far right, and a touch there must still
    // report DEFAULT.
    for (Row row : {Row{2, "Erase", NativeAlert::ButtonType::DEFAULT}, Row{1, "Cancel", NativeAlert::ButtonType::CANCEL},
                    Row{0, "Later", NativeAlert::ButtonType::OTHER}}) {
        SCOPED_TRACE(row.label);
        std::vector<std::pair<int, NativeAlert::ButtonType>> calls;
        NativeAlert::showWithCallback("Erase progress?", "This cannot be undone.", "Erase", "Cancel", "Later", 5,
                                      [&](int tag, NativeAlert::ButtonType type) { calls.push_back({tag, type}); });
        // One host serves the whole loop and numbers its alerts, so the rows get alert-1, alert-2
        // and alert-3.
        const std::string id = "alert-" + std::to_string(++alerts);
        DesktopPanel* panel = host->getAlertPanel(id);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getParent(), scene);
        ASSERT_EQ(panel->getButtonCount(), 3);
        EXPECT_EQ(buttonText(panel, 0) + " | " + buttonText(panel, 1) + " | " + buttonText(panel, 2),
                  "Later | Cancel | Erase");
        EXPECT_LT(panel->getButtonCenter(0).x, panel->getButtonCenter(1).x);
        EXPECT_LT(panel->getButtonCenter(1).x, panel->getButtonCenter(2).x);
        env.touchDown(panel->getButtonCenter(row.shownAt));
        env.touchUp(panel->getButtonCenter(row.shownAt));
        // The panel is gone as soon as the touch ends, while the answer stays queued until
        // env.step().
        EXPECT_EQ(host->getAlertPanel(id), nullptr);
        EXPECT_TRUE(calls.empty());  // delivered by the main loop, not inside the touch
        env.step();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, 5);
        EXPECT_EQ(calls[0].second, row.type);
        EXPECT_EQ(NativeAlert::pendingCount(), 0u);
    }
    // Looks at the scene itself: an answered panel must be removed from the node tree as well as
    // from the host's lookup.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(DesktopHostTest, TheBackKeyCancelsTheFrontAlertAndPassesWhenNoPanelIsUp) {
    DesktopHost* host = install({});
    env.run(engine::Scene::create());
    EXPECT_FALSE(DesktopPanel::backOnFrontPanel());  // no panel: the game hears the key
    std::vector<NativeAlert::ButtonType> calls;
    // Both alerts are open together, alert-1 behind alert-2.
    for (int tag : {1, 2})
        NativeAlert::showWithCallback("T", "M", "OK", "Cancel", "", tag,
                                      [&](int, NativeAlert::ButtonType type) { calls.push_back(type); });
    EXPECT_TRUE(DesktopPanel::backOnFrontPanel());
    EXPECT_EQ(host->getAlertPanel("alert-2"), nullptr);  // the one in front goes first
    EXPECT_NE(host->getAlertPanel("alert-1"), nullptr);
    // One back key gives one answer. The alert behind stays open and unanswered, so the list holds
    // a single CANCEL.
    env.step();
    EXPECT_EQ(calls, std::vector<NativeAlert::ButtonType>{NativeAlert::ButtonType::CANCEL});
}

TEST_F(DesktopHostTest, AnAlertLeavesOutEmptyButtonsAndWithoutASceneTakesTheFirst) {
    DesktopHost* host = install({});
    std::vector<NativeAlert::ButtonType> types;
    // No scene is running, so there is no panel to touch. The alert answers itself with its first
    // button, here "OK", and the callback still waits for the next step.
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 1,
                                  [&](int, NativeAlert::ButtonType t) { types.push_back(t); });
    env.step();
    EXPECT_EQ(types, std::vector<NativeAlert::ButtonType>{NativeAlert::ButtonType::DEFAULT});

    env.run(engine::Scene::create());
    NativeAlert::show("T", "M", "OK");
    // The alert without a scene used up alert-1, so this one is alert-2.
    DesktopPanel* panel = host->getAlertPanel("alert-2");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getButtonCount(), 1);
    env.tap(panel->getButtonCenter(0));
    env.step();
    EXPECT_EQ(host->getAlertPanel("alert-2"), nullptr);
}

TEST_F(DesktopHostTest, AShareIsWrittenWhereThePlayerCanFindIt) {
    DesktopHost* host = install({});
    {
        // The inner block closes the stream, so the bytes are on disk before the share looks for
        // the image. The share names the image relative to the data folder.
        std::ofstream png(env.dataDir() + "snapshot.png", std::ios::binary);
        png << "\x89PNG fake";
    }
    NativeShare::share("Strandix", "I solved level 3!", "snapshot.png", 100, 200);
    const std::string first = host->getLastShareFile();
    EXPECT_EQ(first, env.dataDir() + "shared/share-1.txt");
    const std::string note = readFile(first);
    // A search instead of an equality check: the title and the text must follow each other on
    // their own lines, whatever else the note holds.
    EXPECT_NE(note.find("Strandix\nI solved level 3!\n"), std::string::npos);
    // The image is copied byte for byte and takes the same number as its note.
    EXPECT_EQ(readFile(env.dataDir() + "shared/share-1.png"), "\x89PNG fake");

    NativeShare::share("Strandix", "again", "missing.png", 0, 0);  // no image: the text still goes
    EXPECT_EQ(host->getLastShareFile(), env.dataDir() + "shared/share-2.txt");
    EXPECT_FALSE(exists(env.dataDir() + "shared/share-2.png"));
    EXPECT_EQ(readFile(first), note);  // the earlier share is kept
}

}  // namespace
