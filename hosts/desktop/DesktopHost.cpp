/*
 * Draws modal panels over the running scene and carries out the game's host calls on a desktop:
 * alerts, links and shares. An alert is a panel whose button, back key or loss of its scene ends
 * in one scheduled callback, which hands the alert's identifier and a negative button index to
 * NativeAlert. Panels are reference-counted nodes with a raw touch listener that has to be given
 * back on each way out. Links go through a scheme check to a separately forked opener process,
 * while shares become numbered files. The installer reads the environment and puts the host and
 * the simulated ad network in place.
 */
#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/DrawNode.h"
#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/Runtime.h"
#include "hosts/desktop/SimulatedAdNetwork.h"
#include "platform/NAd.h"
#include "platform/NativeAlert.h"

namespace {

constexpr int kPanelTouchPriority = -100000;  // ahead of every listener the game registers
const engine::Color4F kBackdrop(0.04f, 0.05f, 0.09f, 1.f);
const engine::Color4F kTrack(0.18f, 0.2f, 0.26f, 1.f);
const engine::Color4F kButtonFill(0.22f, 0.45f, 0.85f, 1.f);

std::string lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
    // non-ASCII text can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only the variable's text is lowered, so `value` must be given in lower case. An unset variable
// never matches.
bool envIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && lower(v) == value;
}

float envSeconds(const char* name, float fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    float f = std::strtof(v, &end);
    // The whole text must be a number from 0 up to but not including 3600: "2.5" gives 2.5, while
    // "2s", "-1", "3600" and "nan" give the fallback.
    return (end && *end == '\0' && f >= 0.f && f < 3600.f) ? f : fallback;
}

/// The executable file `program` names: itself when it holds a '/', else the first match in PATH.
std::string findProgram(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty PATH entries are skipped rather than taken as the current folder, so ":/bin"
        // searches only /bin.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            struct stat st {};
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// May return null, so callers check before they place the label. The centred anchor lets them
// position it by its middle.
engine::Label* makeLabel(const std::string& text, float size, float width) {
    engine::Label* label = engine::Label::createWithSystemFont(
        text, "Arial", size, engine::Size(width, 0.f), engine::TextHAlignment::CENTER,
        engine::TextVAlignment::CENTER);
    if (label) label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return label;
}

}  // namespace

// ---- DesktopPanel ---------------------------------------------------------------------------

DesktopPanel* DesktopPanel::create(const std::string& title, const std::string& message,
                                   const std::vector<std::string>& buttons, ButtonHandler onButton) {
    auto* panel = new DesktopPanel();
    panel->onButton_ = std::move(onButton);
    // The panel is autoreleased: a caller that needs it beyond the current frame must hold its own
    // reference, as showNativeAlert does with a RefPtr.
    return engine::makeAutoreleased(panel, panel->initWith(title, message, buttons));
}

// The listener's callback holds a bare pointer to this panel, so it must not stay registered after
// the panel is gone.
DesktopPanel::~DesktopPanel() { stopTouches(); }

bool DesktopPanel::initWith(const std::string& title, const std::string& message,
                            const std::vector<std::string>& labels) {
    if (!Node::init()) return false;
    engine::Runtime* runtime = engine::Runtime::getInstance();
    const engine::Rect visible = runtime->getVisibleWorldRect();
    const engine::Size size = visible.size;
    setContentSize(size);
    // With the panel at the visible area's origin, the children and button rectangles below can be
    // laid out from (0, 0).
    setPosition(visible.origin);
    setName("desktop_panel");

    auto* backdrop = engine::DrawNode::create();
    backdrop->drawSolidRect(engine::Vec2(0, 0), engine::Vec2(size.width, size.height), kBackdrop);
    addChild(backdrop, 0);

    // Sizes scale with the shorter side: in a 640 x 960 area the unit is 32, so the message is 32
    // high and buttons are 83.2 high.
    const float unit = std::min(size.width, size.height) / 20.f;
    if (engine::Label* t = makeLabel(title, unit * 1.3f, size.width * 0.9f)) {
        t->setPosition(size.width / 2, size.height * 0.68f);
        addChild(t, 1);
    }
    message_ = message;
    if (engine::Label* m = makeLabel(message, unit, size.width * 0.85f)) {
        m->setPosition(size.width / 2, size.height * 0.52f);
        addChild(m, 1);
        messageLabel_ = m;
    }

    // Keeps the original index of each non-empty label, because the handler reports that index and
    // not the place on screen. For {"", "No", "Yes"} the shown buttons 0 and 1 carry sources 1 and
    // 2.
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(labels.size()); ++i)
        if (!labels[i].empty()) shown.push_back(i);
    const float gap = unit;
    const float height = unit * 2.6f;
    // Buttons share 90% of the width but none exceeds 60%. At width 640 with a gap of 32, one
    // button is 384 wide, two are 272 each and three about 170.7 each. The empty case is split off
    // because it would divide by zero and size() - 1 would wrap around.
    const float width = shown.empty() ? 0.f
                                      : std::min(size.width * 0.6f, (size.width * 0.9f - gap * (shown.size() - 1)) /
                                                                        static_cast<float>(shown.size()));
    const float rowWidth = width * shown.size() + gap * (shown.empty() ? 0 : shown.size() - 1);
    // Centres the row: three buttons at width 640 take 576 with their gaps, so the first starts at
    // 32.
    float x = (size.width - rowWidth) / 2;
    const float y = size.height * 0.3f;
    for (int source : shown) {
        engine::Rect rect(x, y, width, height);
        auto* fill = engine::DrawNode::create();
        fill->drawSolidRect(rect.origin, engine::Vec2(rect.getMaxX(), rect.getMaxY()), kButtonFill);
        addChild(fill, 1);
        engine::Label* text = makeLabel(labels[source], unit, width);
        if (text) {
            text->setPosition(rect.getMidX(), rect.getMidY());
            addChild(text, 2);
        }
        buttons_.push_back(Button{source, rect, text});
        x += width + gap;
    }
    return true;
}

// Panels without onBack are passed over, so one lying behind them can still take the key. True
// tells the caller that the key has been used.
bool DesktopPanel::backOnFrontPanel() {
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    if (!scene) return false;
    DesktopPanel* front = nullptr;
    for (engine::Node* child : scene->getChildren()) {  // ordered by z: the last one is in front
        auto* panel = dynamic_cast<DesktopPanel*>(child);
        if (panel && panel->onBack) front = panel;
    }
    if (!front) return false;
    engine::RefPtr<DesktopPanel> keep(front);  // its handler closes it
    // Runs a copy, so the handler can clear or replace onBack without destroying the function that
    // is executing.
    std::function<void()> back = front->onBack;
    back();
    return true;
}

// Also refuses a panel that already has a parent, so it is neither added nor given a listener
// twice.
bool DesktopPanel::present(int zOrder) {
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    if (!scene || getParent()) return false;
    scene->addChild(this, zOrder);

    listener_ = engine::EventListenerTouchOneByOne::create();
    // listener_ is a raw pointer, so this reference keeps the listener alive until stopTouches
    // gives it back.
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };  // nothing gets past
    // The point of release decides, wherever the touch began; releasing outside the buttons does
    // nothing. Button rectangles are in panel space, hence the conversion.
    listener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
        for (const Button& b : buttons_) {
            if (b.rect.containsPoint(p)) {
                engine::RefPtr<DesktopPanel> keep(this);  // the handler may close the panel
                if (onButton_) onButton_(b.source);
                // Leaves at once after the handler, which may have closed the panel; only `keep`
                // holds it alive until here.
                return;
            }
        }
    };
    engine::Runtime::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener_,
                                                                                           kPanelTouchPriority);
    return true;
}

// Can be called repeatedly: close(), onExit() and the destructor may all reach it for one panel,
// and the null listener_ turns later calls into no-ops.
void DesktopPanel::stopTouches() {
    if (!listener_) return;
    if (listener_->isRegistered())
        engine::Runtime::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_->autorelease();  // it may be the listener whose callback is running right now
    listener_ = nullptr;
}

// closing_ tells onExit(), which runs during the removal, that this is deliberate, so onLost stays
// silent. The caller must hold a reference across the call, since removal drops the scene's and
// closing_ is written afterwards.
void DesktopPanel::close() {
    closing_ = true;
    stopTouches();
    if (getParent()) removeFromParent();
    closing_ = false;
}

void DesktopPanel::onExit() {
    Node::onExit();
    // Past this point the panel left the scene without close(), so its owner has to be told.
    if (closing_) return;
    stopTouches();
    if (onLost) {
        // Moved out before the call, so it runs at most once and the function outlives whatever it
        // does to the panel's references.
        auto lost = std::move(onLost);
        onLost = nullptr;
        lost();
    }
}

// The text is remembered even when no label could be made, so getMessage() stays right.
void DesktopPanel::setMessage(const std::string& message) {
    if (message == message_) return;
    message_ = message;
    if (auto* label = dynamic_cast<engine::Label*>(messageLabel_)) label->setString(message);
}

void DesktopPanel::setProgress(float fraction) {
    // Any negative value is stored as -1, meaning hidden, and values above 1 are cut to 1.
    progress_ = fraction < 0.f ? -1.f : std::min(fraction, 1.f);
    if (!progressBar_) {
        progressBar_ = engine::DrawNode::create();
        addChild(progressBar_, 1);
    }
    auto* bar = static_cast<engine::DrawNode*>(progressBar_);
    bar->clear();
    if (progress_ < 0.f) return;
    const engine::Size size = getContentSize();
    // At width 640 the track runs from 96 to 544, so a fraction of 0.5 fills it up to 320. At 0
    // only the empty track is drawn.
    const float x0 = size.width * 0.15f, x1 = size.width * 0.85f;
    const float y0 = size.height * 0.45f, y1 = y0 + std::max(4.f, size.height * 0.008f);
    bar->drawSolidRect(engine::Vec2(x0, y0), engine::Vec2(x1, y1), kTrack);
    if (progress_ > 0.f)
        bar->drawSolidRect(engine::Vec2(x0, y0), engine::Vec2(x0 + (x1 - x0) * progress_, y1), kButtonFill);
}

// `button` counts shown buttons from the left, unlike the index passed to the handler. Indices out
// of range are ignored.
void DesktopPanel::setButtonText(int button, const std::string& text) {
    if (button < 0 || button >= getButtonCount()) return;
    if (auto* label = dynamic_cast<engine::Label*>(buttons_[button].label)) label->setString(text);
}

// Gives the zero vector for an index out of range, which callers can't tell from a real position.
engine::Vec2 DesktopPanel::getButtonCenter(int button) const {
    if (button < 0 || button >= getButtonCount()) return engine::Vec2::ZERO;
    const engine::Rect& r = buttons_[button].rect;
    return convertToWorldSpace(engine::Vec2(r.getMidX(), r.getMidY()));
}

// ---- DesktopHost ----------------------------------------------------------------------------

DesktopHost::DesktopHost() : DesktopHost(Options()) {}

DesktopHost::DesktopHost(const Options& options) : options_(options) {}

DesktopHost::~DesktopHost() {
    // Pending dismissals capture this host, so they are dropped before it goes; an answer not yet
    // delivered is then never reported.
    engine::Runtime::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    for (auto& [id, panel] : alerts_) {
        // onLost erases from alerts_, which must not change while this loop walks it.
        panel->onLost = nullptr;
        panel->close();
    }
}

bool DesktopHost::isOpenableUrl(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    const std::string l = lower(url);
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        const size_t n = std::strlen(scheme);
        if (l.size() > n && l.compare(0, n, scheme) == 0) return true;
    }
    return false;
}

void DesktopHost::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        engine::log("%s", ("desktop host: refused to open \"" + url + "\" (only http, https and mailto)").c_str());
        return;
    }
    // The window is checked at each call, not once at start-up, because the host is installed
    // before the application is launched.
    if (!options_.launch || (options_.requireWindow && SDL_WasInit(SDL_INIT_VIDEO) == 0)) {
        engine::log("%s", ("desktop host: would open " + url + " (no display)").c_str());
        return;
    }
    if (!startOpener(url))
        engine::log("%s", ("desktop host: could not open " + url + " (" + options_.opener + " unavailable)").c_str());
}

// Returns true once the opener program has started; what it then does with the address is not
// known here.
bool DesktopHost::startOpener(const std::string& url) {
    const std::string program = findProgram(options_.opener);
    if (program.empty()) return false;
    // Everything the children need is prepared here: between fork and exec only
    // async-signal-safe calls are made.
    std::string arg0 = program, arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    int report[2];
    // O_CLOEXEC makes a successful exec close the opener's write end, which is how the parent
    // learns of success.
    if (pipe2(report, O_CLOEXEC) != 0) return false;

    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The child only forks the opener and leaves, so the opener is adopted by init and
        // never lingers as a zombie of the game.
        const pid_t opener = fork();
        if (opener == 0) {
            const int devnull = open("/dev/null", O_RDONLY);
            if (devnull >= 0) dup2(devnull, STDIN_FILENO);
            execv(arg0.c_str(), argv);
            const int err = errno;
            ssize_t ignored = write(report[1], &err, sizeof err);
            (void)ignored;
            // _exit skips the exit handlers and stream buffers inherited from the game, which
            // would otherwise run or be flushed a second time.
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    // Must come before the read: while the parent holds a write end itself, the pipe never reports
    // its end.
    close(report[1]);
    int status = 0;
    // Waits only for the short-lived middle process, not for the opener. A signal can interrupt
    // the wait, so EINTR retries.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // The pipe closes without data when exec succeeded; it carries errno when it failed.
    int err = 0;
    ssize_t n;
    while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {}
    close(report[0]);
    const bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Both tests are needed: if the second fork failed, the pipe also closes without data, and
    // only the exit status 1 shows it.
    return forked && n == 0;
}

std::optional<std::string> DesktopHost::showNativeAlert(const std::string& title, const std::string& message,
                                                        const std::string& button1, const std::string& button2,
                                                        const std::string& button3) {
    // The counter goes up for every request, so identifiers are not reused by this host. It also
    // sets the z-order below, which puts a later alert in front of earlier ones.
    const std::string identifier = "alert-" + std::to_string(++alertCount_);
    engine::Scheduler* scheduler = engine::Runtime::getInstance()->getScheduler();
    if (!engine::Runtime::getInstance()->getRunningScene()) {
        engine::log("%s", ("desktop host: alert \"" + title + "\" answered with its first button (no scene)").c_str());
        // Deferred rather than delivered here, so the caller has received the identifier before
        // the answer for it arrives.
        scheduler->scheduleOnce([this, identifier] { deliverDismissal(identifier, -1); }, this, 0.f,
                                "dismiss:" + identifier);
        return identifier;
    }
    // Button n (1-based) reports host index -n: the first is the default, the second cancels.
    // They are shown as a desktop or phone dialog shows them, read towards the affirmative one:
    // the third (if any), then the cancelling one, the default last ("Cancel | Erase").
    const std::vector<std::string> leftToRight = {button3, button2, button1};
    // Shared by the buttons and the back key. The panel is closed and forgotten first and the
    // answer follows from the scheduler, outside the touch or key handler.
    const auto dismiss = [this, identifier](int index) {
        auto found = alerts_.find(identifier);
        if (found != alerts_.end()) {
            found->second->close();
            alerts_.erase(found);
        }
        engine::Runtime::getInstance()->getScheduler()->scheduleOnce(
            [this, identifier, index] { deliverDismissal(identifier, index); }, this, 0.f, "dismiss:" + identifier);
    };
    // Shown at 0, 1, 2 (from the left): buttons 3, 2, 1, so host indices -3, -2, -1.
    engine::RefPtr<DesktopPanel> panel(
        DesktopPanel::create(title, message, leftToRight, [dismiss](int shownAt) { dismiss(shownAt - 3); }));
    if (!panel) return std::nullopt;
    panel->onBack = [dismiss] { dismiss(-2); };  // as a phone's alert: the back key cancels
    panel->onLost = [this, identifier] {
        // The scene under the alert went away: the alert counts as cancelled.
        alerts_.erase(identifier);
        engine::Runtime::getInstance()->getScheduler()->scheduleOnce(
            [this, identifier] { deliverDismissal(identifier, -2); }, this, 0.f, "dismiss:" + identifier);
    };
    panel->present(20000 + alertCount_);
    alerts_[identifier] = panel;
    return identifier;
}

void DesktopHost::deliverDismissal(const std::string& identifier, int index) {
    NativeAlert::alertDidDismiss(identifier, index);
}

// The pointer is borrowed from alerts_. It turns null as soon as the alert is answered, before the
// game hears of the dismissal.
DesktopPanel* DesktopHost::getAlertPanel(const std::string& identifier) const {
    auto found = alerts_.find(identifier);
    return found == alerts_.end() ? nullptr : found->second.get();
}

void DesktopHost::share(const std::string& title, const std::string& text, const std::string& imagePath, int x,
                        int y) {
    engine::Files* files = engine::Files::getInstance();
    std::string dir = options_.shareDir.empty() ? files->getWritablePath() + "shared" : options_.shareDir;
    // With a trailing '/', lstat would follow a link to its target, and the check below would miss
    // it.
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    // The result is ignored because an existing folder makes mkdir fail too; the lstat that
    // follows decides.
    mkdir(dir.c_str(), 0755);
    struct stat folder {};
    if (lstat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        // (A link in place of the folder would lead the share somewhere else.)
        engine::log("%s", ("desktop host: cannot share: " + dir + " is not a folder").c_str());
        return;
    }
    // A free name: neither file there, not even as a link (lstat does not follow one).
    std::string base;
    // Both names must be free so that text and picture share a number: with share-1.txt and
    // share-2.png present, 3 is taken. If all 99999 are in use, nothing is written.
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = dir + "/share-" + std::to_string(n);
        struct stat st {};
        if (lstat((candidate + ".txt").c_str(), &st) != 0 && lstat((candidate + ".png").c_str(), &st) != 0) {
            base = candidate;
            break;
        }
    }
    if (base.empty()) return;

    // A relative image path is taken from the writable folder; an absolute one is used as it is.
    const std::string image =
        (!imagePath.empty() && imagePath[0] != '/') ? files->getWritablePath() + imagePath : imagePath;
    std::string copied;
    if (!image.empty()) {
        std::ifstream in(image, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string picture = bytes.str();
        // An unreadable or empty image does not stop the share: `copied` stays empty and the note
        // has no image line.
        if (in && !picture.empty() && engine::Files::writeFileReplacing(base + ".png", picture.data(), picture.size()))
            copied = base + ".png";
    }
    std::ostringstream note;
    note << title << "\n" << text << "\n";
    if (!copied.empty()) note << "image: " << copied << "\n";
    note << "from: " << x << "," << y << "\n";
    const std::string noteText = note.str();
    // Written after the picture, so the note names an image only when its copy exists. On failure
    // the last share file keeps its earlier value.
    if (!engine::Files::writeFileReplacing(base + ".txt", noteText.data(), noteText.size())) {
        engine::log("%s", ("desktop host: could not write the share to " + dir).c_str());
        return;
    }
    lastShareFile_ = base + ".txt";
    engine::log("%s", ("desktop host: shared to " + lastShareFile_).c_str());
}

// ---- installation ---------------------------------------------------------------------------

void installDesktopHost() {
    DesktopHost::Options host;
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // A display variable alone is not enough, since SDL may be told to use a driver that shows no
    // window.
    host.launch = display && !envIs("SDL_VIDEODRIVER", "dummy") && !envIs("SDL_VIDEODRIVER", "offscreen");
    host.requireWindow = true;
    if (const char* opener = std::getenv("STRANDIX_OPENER"); opener && *opener) host.opener = opener;
    setHostBridge(std::make_unique<DesktopHost>(host));

    SimulatedAdNetwork::Options ads;
    // The network's own defaults serve as fallbacks, so an unset or malformed variable changes
    // nothing.
    ads.loadDelay = envSeconds("STRANDIX_AD_LOAD_DELAY", ads.loadDelay);
    ads.countdown = envSeconds("STRANDIX_AD_COUNTDOWN", ads.countdown);
    NAd::getInstance()->setPlugin(std::make_shared<SimulatedAdNetwork>(ads));
}
