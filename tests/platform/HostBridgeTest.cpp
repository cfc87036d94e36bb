// The host bridges over a recording host: what reaches the host, the alert registry and its
// button table, and the start-up hook.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/HostBridge.h"
#include "platform/NativeAlert.h"
#include "platform/NativeBridge.h"
#include "platform/NativeShare.h"

namespace {

// Drives the alert, URL, share and start-up entry points against a host that writes down what it
// receives instead of showing anything. Calls go from the static entry points through the
// installed bridge into one shared record, while dismissals are fed back by hand through
// alertDidDismiss and reach the callbacks under test. The bridge and the table of pending alerts
// outlive a single test, so the fixture installs a new host before each test and clears both
// afterwards.
struct Recorded {
    std::vector<std::string> urls;
    std::vector<std::vector<std::string>> alerts;
    std::vector<std::string> shares;
    std::vector<std::string> logs;
};

class RecordingHost : public HostBridge {
public:
    // The record is borrowed, not owned, so it must outlive the host. The fixture keeps it as a
    // member, which lets a test read it without going through the host.
    explicit RecordingHost(Recorded* out) : out_(out) {}
    /// What showNativeAlert returns next (nothing: the host has no such method).
    std::optional<std::string> nextIdentifier = std::string("alert-1");

    void openURL(const std::string& url) override { out_->urls.push_back(url); }
    std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                               const std::string& b1, const std::string& b2,
                                               const std::string& b3) override {
        out_->alerts.push_back({title, message, b1, b2, b3});
        // The same identifier comes back on every call until a test changes it, so consecutive
        // alerts share "alert-1" by default.
        return nextIdentifier;
    }
    void share(const std::string& title, const std::string& text, const std::string& image, int x,
               int y) override {
        // Joins the arguments into one string so a single comparison checks them all: x 120 and y
        // -4 end it as "|120,-4".
        out_->shares.push_back(title + "|" + text + "|" + image + "|" + std::to_string(x) + "," +
                               std::to_string(y));
    }
    void systemLog(const std::string& tag, const std::string& line) override {
        out_->logs.push_back(tag + ": " + line);
    }

private:
    Recorded* out_;
};

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto h = std::make_unique<RecordingHost>(&rec);
        // The raw pointer is taken before the move empties h. It lets a test change
        // nextIdentifier, and is usable only while the bridge still holds this host.
        host = h.get();
        setHostBridge(std::move(h));
    }
    void TearDown() override {
        // The host goes first: without one, showWithCallback registers nothing, so a callback run
        // by the dismissals below cannot leave a new alert behind. Those callbacks may still write
        // to calls, which lives until the fixture is destroyed.
        setHostBridge(nullptr);
        // Leave no alert behind for the next test.
        for (const char* id : {"alert-1", "alert-2", "same"}) NativeAlert::alertDidDismiss(id, 0);
    }
    struct Call {
        int tag;
        NativeAlert::ButtonType type;
    };
    NativeAlert::Callback recorder() {
        // The callback captures the fixture, so it must not stay registered after the test ends.
        return [this](int tag, NativeAlert::ButtonType type) { calls.push_back({tag, type}); };
    }

    Recorded rec;
    RecordingHost* host = nullptr;
    std::vector<Call> calls;
};

TEST(NativeAlertButtonsTest, HostIndicesMapToButtonTypes) {
    // Only -1 and -2 have a type of their own; everything else, including zero, positive numbers
    // and the smallest int, falls to OTHER. That smallest value is written as a subtraction
    // because 2147483648 does not fit an int.
    const struct {
        int index;
        NativeAlert::ButtonType type;
        int value;
    } rows[] = {
        {-1, NativeAlert::ButtonType::DEFAULT, 1}, {-2, NativeAlert::ButtonType::CANCEL, -1},
        {-3, NativeAlert::ButtonType::OTHER, 0},   {0, NativeAlert::ButtonType::OTHER, 0},
        {1, NativeAlert::ButtonType::OTHER, 0},    {-2147483647 - 1, NativeAlert::ButtonType::OTHER, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(NativeAlert::buttonTypeForIndex(row.index), row.type);
        // Pins the numbers as well as the names, since they are easily confused with the indices:
        // index -1 gives 1, and index -2 gives -1.
        EXPECT_EQ(static_cast<int>(NativeAlert::buttonTypeForIndex(row.index)), row.value);
    }
}

TEST_F(HostBridgeTest, OpenUrlHandsTheTextToTheHostUnchangedEvenWhenEmpty) {
    NativeBridge::openUrl("https://example.org/a b?q=\"x\";y");
    NativeBridge::openUrl("");
    EXPECT_EQ(rec.urls, (std::vector<std::string>{"https://example.org/a b?q=\"x\";y", ""}));
}

TEST_F(HostBridgeTest, AnAlertWithACallbackGetsItsTagAndButtonOnceThenIsForgotten) {
    for (int index : {-1, -2, -3}) {
        SCOPED_TRACE(index);
        // Each pass counts from zero, so the size checks below see only this pass's dismissals.
        // The record of alerts is not cleared and grows to three.
        calls.clear();
        NativeAlert::showWithCallback("Title", "Message", "OK", "Cancel", "Later", 42, recorder());
        ASSERT_TRUE(NativeAlert::isPending("alert-1"));
        NativeAlert::alertDidDismiss("alert-1", index);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].tag, 42);
        EXPECT_EQ(calls[0].type, NativeAlert::buttonTypeForIndex(index));
        EXPECT_EQ(NativeAlert::pendingCount(), 0u);
        NativeAlert::alertDidDismiss("alert-1", index);  // a second dismissal is ignored
        EXPECT_EQ(calls.size(), 1u);
    }
    EXPECT_EQ(rec.alerts.back(), (std::vector<std::string>{"Title", "Message", "OK", "Cancel", "Later"}));
}

TEST_F(HostBridgeTest, ShowRegistersNothingSoItsDismissalDoesNothing) {
    NativeAlert::show("Title", "Message", "OK");
    ASSERT_EQ(rec.alerts.size(), 1u);
    EXPECT_EQ(rec.alerts[0], (std::vector<std::string>{"Title", "Message", "OK", "", ""}));
    EXPECT_EQ(NativeAlert::pendingCount(), 0u);
    // The host did return "alert-1" for this alert, but show has no callback to keep, so the
    // identifier is unknown here.
    NativeAlert::alertDidDismiss("alert-1", -1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(HostBridgeTest, AnAlertTheHostCannotShowRegistersNothing) {
    host->nextIdentifier = std::nullopt;
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 1, recorder());
    EXPECT_EQ(NativeAlert::pendingCount(), 0u);
}

TEST_F(HostBridgeTest, UnknownIdentifiersAreIgnoredAndOthersStayPending) {
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 7, recorder());
    NativeAlert::alertDidDismiss("alert-9", -1);
    NativeAlert::alertDidDismiss("", -1);
    EXPECT_TRUE(calls.empty());
    // The alert is still pending when the test ends; TearDown dismisses it.
    EXPECT_TRUE(NativeAlert::isPending("alert-1"));
}

TEST_F(HostBridgeTest, ASecondAlertWithTheSameIdentifierReplacesTheFirst) {
    host->nextIdentifier = "same";
    int first = 0;
    NativeAlert::showWithCallback("A", "", "OK", "", "", 1, [&](int, NativeAlert::ButtonType) { ++first; });
    NativeAlert::showWithCallback("B", "", "OK", "", "", 2, recorder());
    EXPECT_EQ(NativeAlert::pendingCount(), 1u);
    NativeAlert::alertDidDismiss("same", -2);
    // The replaced callback is dropped without being called, not even with a cancel.
    EXPECT_EQ(first, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tag, 2);
    EXPECT_EQ(calls[0].type, NativeAlert::ButtonType::CANCEL);
}

TEST_F(HostBridgeTest, ACallbackThatShowsTheNextAlertUnderTheSameIdentifierKeepsIt) {
    // Hosts that reuse identifiers: the follow-up alert must still be answered.
    host->nextIdentifier = "same";
    // This callback runs inside alertDidDismiss and registers "same" again. The old entry
    // therefore has to leave the table before the callback is called; erasing it afterwards would
    // remove Step 2 instead.
    NativeAlert::showWithCallback("Step 1", "", "Next", "", "", 1, [this](int, NativeAlert::ButtonType) {
        NativeAlert::showWithCallback("Step 2", "", "Done", "", "", 2, recorder());
    });
    NativeAlert::alertDidDismiss("same", -1);
    ASSERT_TRUE(NativeAlert::isPending("same"));
    NativeAlert::alertDidDismiss("same", -1);
    // Step 1's callback records nothing itself, so the single call is Step 2's.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tag, 2);
}

TEST_F(HostBridgeTest, ShareHandsEverythingToTheHostAndReturns) {
    NativeShare::share("Strandix", "Solved it!", "snapshot.png", 120, -4);
    EXPECT_EQ(rec.shares, std::vector<std::string>{"Strandix|Solved it!|snapshot.png|120,-4"});
}

TEST(NullHostTest, WithoutAHostEveryCallDoesNothing) {
    setHostBridge(nullptr);
    NativeBridge::openUrl("https://example.org");
    NativeShare::share("t", "x", "snapshot.png", 0, 0);
    // The callback fails the test if it ever runs, whether at once for want of a host or through
    // the dismissal below.
    NativeAlert::showWithCallback("T", "M", "OK", "", "", 3, [](int, NativeAlert::ButtonType) { FAIL(); });
    EXPECT_EQ(NativeAlert::pendingCount(), 0u);
    NativeAlert::alertDidDismiss("alert-1", -1);
}

TEST_F(HostBridgeTest, TheStartUpHookLogsAndInstallsAFreshApplication) {
    engine::Application* first = initApplicationInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), first);
    engine::Application* second = initApplicationInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), second);
    // One line is logged per call, and it arrives through the host's systemLog, so this test needs
    // the recording host.
    ASSERT_EQ(rec.logs.size(), 2u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test for the tag "main".
    EXPECT_EQ(rec.logs[0].rfind("main: ", 0), 0u);
}

}  // namespace
