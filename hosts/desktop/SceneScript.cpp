// Running the scene commands (SceneScript.h) against the game on screen.
#include "hosts/desktop/SceneScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/Linker.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/Square.h"
#include "board/World.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TouchInput.h"
#include "engine/sdl/MixerAudio.h"
#include "hosts/desktop/Script.h"
#include "uikit/NLayer.h"

namespace desktop {

using engine::Node;
using engine::Vec2;

namespace {

// ---- sound effects ----------------------------------------------------------------------------

unsigned long effectsPlayed = 0;

// The real audio device (or silence when there is none), counting the effects it is asked for.
class CountingAudio : public engine::AudioBackend {
public:
    explicit CountingAudio(std::unique_ptr<engine::AudioBackend> inner) : inner_(std::move(inner)) {}
    void playMusic(const std::string& path, bool loop) override {
        playing_ = true;
        if (inner_) inner_->playMusic(path, loop);
    }
    void stopMusic() override {
        playing_ = false;
        if (inner_) inner_->stopMusic();
    }
    bool isMusicPlaying() const override { return inner_ ? inner_->isMusicPlaying() : playing_; }
    void setMusicVolume(float v) override {
        if (inner_) inner_->setMusicVolume(v);
    }
    void setEffectsVolume(float v) override {
        if (inner_) inner_->setEffectsVolume(v);
    }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        ++effectsPlayed;
        return inner_ ? inner_->playEffect(path, loop, pitch, pan, gain) : 0;
    }

private:
    std::unique_ptr<engine::AudioBackend> inner_;
    bool playing_ = false;
};

// ---- finding nodes ----------------------------------------------------------------------------

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(path);
    for (std::string seg; std::getline(in, seg, '/');) out.push_back(seg);
    return out;
}

bool showsImage(Node* n, const std::string& file) {
    auto* sprite = dynamic_cast<engine::Sprite*>(n);
    if (!sprite || !sprite->getTexture()) return false;
    const std::string& p = sprite->getTexture()->getPath();
    return p == file || (p.size() > file.size() && p.compare(p.size() - file.size(), file.size(), file) == 0 &&
                         p[p.size() - file.size() - 1] == '/');
}

bool matches(Node* n, const std::string& seg) {
    if (seg[0] == '=') {
        auto* label = dynamic_cast<engine::Label*>(n);
        return label && label->getString() == seg.substr(1);
    }
    if (seg[0] == '@') return showsImage(n, seg.substr(1));
    return n->getName() == seg;
}

// Visible descendants of `n` (not `n` itself) that match `seg`, in tree order.
void collect(Node* n, const std::string& seg, std::vector<Node*>& out) {
    for (Node* child : n->getChildren()) {
        if (!child->isVisible()) continue;
        if (matches(child, seg) && std::find(out.begin(), out.end(), child) == out.end()) out.push_back(child);
        collect(child, seg, out);
    }
}

Vec2 centreOf(Node* n) {
    const engine::Size& s = n->getContentSize();
    return n->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

bool visibleOnScreen(Node* n) {
    for (Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return false;
    const engine::Rect visible = engine::Runtime::getInstance()->getVisibleWorldRect();
    const Vec2 o = visible.origin;
    const engine::Size s = visible.size;
    Vec2 c = centreOf(n);
    const float slack = 0.5f;
    return c.x >= o.x - slack && c.x <= o.x + s.width + slack && c.y >= o.y - slack && c.y <= o.y + s.height + slack;
}

// Every node the path names that is visible on screen.
std::vector<Node*> find(const std::string& path) {
    std::vector<Node*> current;
    if (Node* scene = engine::Runtime::getInstance()->getRunningScene()) current.push_back(scene);
    for (const std::string& seg : splitPath(path)) {
        std::vector<Node*> next;
        for (Node* n : current) {
            if (seg == "..") {
                Node* p = n->getParent();
                if (p && std::find(next.begin(), next.end(), p) == next.end()) next.push_back(p);
            } else {
                collect(n, seg, next);
            }
        }
        current = std::move(next);
    }
    std::vector<Node*> shown;
    for (Node* n : current)
        if (visibleOnScreen(n)) shown.push_back(n);
    return shown;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The one node PATH names, or null with the reason in `error`.
Node* findOne(const std::string& path, std::string& error) {
    std::vector<Node*> found = find(path);
    if (found.size() == 1) return found[0];
    if (found.empty())
        error = "nothing visible on screen is " + path;
    else
        error = path + " names " + std::to_string(found.size()) + " visible nodes; say which (PARENT/" + path + ")";
    return nullptr;
}

// ---- the board --------------------------------------------------------------------------------

// The world point at the centre of a cell of the board on screen.
bool cellCentre(int column, int row, Vec2& world) {
    Grid* grid = Grid::current();
    Vec2 cell(static_cast<float>(column), static_cast<float>(row));
    if (!grid || !grid->isValid(cell)) return false;
    Node* root = grid->getRoot();
    if (!root || !root->isRunning() || !root->getParent()) return false;
    world = root->getParent()->convertToWorldSpace(grid->getAbsolutePosition(cell));
    return true;
}

// ---- dump -------------------------------------------------------------------------------------

// The lines of `n` and its visible subtree; a node is listed when it is on screen or holds
// something that is (off-screen pages and scrolled-away cells stay out of the way).
bool dumpNode(Node* n, int depth, std::vector<std::string>& out) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += n->getName().empty() ? "-" : n->getName();
    if (auto* label = dynamic_cast<engine::Label*>(n)) line += " label " + quoted(label->getString());
    if (auto* sprite = dynamic_cast<engine::Sprite*>(n))
        if (sprite->getTexture()) line += " image " + sprite->getTexture()->getPath();
    Vec2 c = centreOf(n);
    char where[96];
    std::snprintf(where, sizeof where, " at %.0f,%.0f size %.0fx%.0f z %d", c.x, c.y, n->getContentSize().width,
                  n->getContentSize().height, n->getLocalZOrder());
    size_t at = out.size();
    out.push_back(line + where);
    bool shown = visibleOnScreen(n);
    for (Node* child : n->getChildren())
        if (child->isVisible()) shown = dumpNode(child, depth + 1, out) || shown;
    if (!shown) out.resize(at);
    return shown;
}

}  // namespace

void installEffectCounter() {
    engine::Audio::getInstance()->setBackend(std::make_unique<CountingAudio>(engine::sdl::createMixerAudio()));
}

SceneDriver::SceneDriver(std::function<void()> frame, TouchInput& touches)
    : frame_(std::move(frame)), touches_(touches) {}

void SceneDriver::tapAt(Vec2 world) {
    const int finger = 0;
    touches_.down(finger, TouchInput::worldToPixel(world));
    frame_();
    touches_.up(finger, TouchInput::worldToPixel(world));
    frame_();
}

void SceneDriver::dragThrough(const std::vector<Vec2>& points) {
    const int finger = 0, movesPerLeg = 4;
    touches_.down(finger, TouchInput::worldToPixel(points.front()));
    frame_();
    for (size_t leg = 1; leg < points.size(); ++leg) {
        Vec2 from = points[leg - 1], to = points[leg];
        for (int i = 1; i <= movesPerLeg; ++i) {
            touches_.move(finger, TouchInput::worldToPixel(from + (to - from) * (static_cast<float>(i) / movesPerLeg)));
            frame_();
        }
    }
    touches_.up(finger, TouchInput::worldToPixel(points.back()));
    frame_();
}

bool SceneDriver::run(const ScriptCommand& c, std::string& error) {
    const std::string& cmd = c.words.at(0);
    const std::string arg = c.words.size() > 1 ? c.words[1] : std::string();

    if (cmd == "press") {
        Node* n = findOne(arg, error);
        if (!n) return false;
        tapAt(centreOf(n));
        return true;
    }
    if (cmd == "tap-text") {
        // Looked up whole, not as a path: the text may hold '/' ("1/120") and spaces.
        std::vector<Node*> labels;
        if (Node* scene = engine::Runtime::getInstance()->getRunningScene()) collect(scene, "=" + arg, labels);
        labels.erase(std::remove_if(labels.begin(), labels.end(), [](Node* n) { return !visibleOnScreen(n); }),
                     labels.end());
        if (labels.size() != 1) {
            error = labels.empty() ? "no visible label on screen shows " + quoted(arg)
                                   : std::to_string(labels.size()) + " visible labels show " + quoted(arg);
            return false;
        }
        tapAt(centreOf(labels[0]));
        return true;
    }
    if (cmd == "dump") {
        std::vector<std::string> lines;
        if (Node* scene = engine::Runtime::getInstance()->getRunningScene()) dumpNode(scene, 0, lines);
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return true;
    }
    if (cmd == "solve") {
        World* world = World::current();
        Grid* grid = world ? world->getGrid() : nullptr;
        Vec2 probe;
        if (!grid || grid->getColumns() <= 0 || !cellCentre(0, 0, probe)) {
            error = "no board on screen to solve";
            return false;
        }
        const int only = c.steps;
        if (only >= world->getRopesCount()) {
            error = "the board has no rope of colour " + std::to_string(only) + " (it has " +
                    std::to_string(world->getRopesCount()) + ")";
            return false;
        }
        for (int colour = 0; colour < world->getRopesCount(); ++colour) {
            if (only >= 0 && colour != only) continue;
            // Looked up again for every rope: the drags before may have ended the puzzle.
            World* w = World::current();
            Grid* g = w ? w->getGrid() : nullptr;
            Rope* rope = w ? w->getRope(colour) : nullptr;
            if (!g || !rope) {
                error = "the board left the screen while it was being solved";
                return false;
            }
            if (only < 0 && rope->isCorrect()) continue;
            std::vector<Vec2> points;
            for (int key : rope->getSolution()) {
                Vec2 p;
                if (!cellCentre(key % g->getColumns(), key / g->getColumns(), p)) {
                    error = "the solution of rope " + std::to_string(colour) + " leaves the board at key " +
                            std::to_string(key);
                    return false;
                }
                points.push_back(p);
            }
            if (points.size() < 2) continue;
            dragThrough(points);
        }
        return true;
    }
    if (cmd == "expect-screen") {
        NLayer* layer = Linker::getCurrentLayer();
        std::string shown = layer ? layer->uiName : std::string();
        if (shown == arg) return true;
        error = "expected the screen " + arg + ", the screen on show is " + (layer ? shown : std::string("none"));
        return false;
    }
    if (cmd == "expect-label") {
        Node* n = findOne(arg, error);
        if (!n) return false;
        auto* label = dynamic_cast<engine::Label*>(n);
        if (!label) {
            error = arg + " is not a label";
            return false;
        }
        if (label->getString() == c.words.at(2)) return true;
        error = "expected " + arg + " to show " + quoted(c.words[2]) + ", it shows " + quoted(label->getString());
        return false;
    }
    if (cmd == "expect-visible" || cmd == "expect-hidden" || cmd == "expect-count") {
        size_t n = find(arg).size();
        size_t want = cmd == "expect-count" ? static_cast<size_t>(c.steps) : 0;
        bool ok = cmd == "expect-visible" ? n > 0 : n == want;
        if (ok) return true;
        if (cmd == "expect-visible")
            error = "expected " + arg + " on screen; nothing visible is " + arg;
        else
            error = "expected " + std::to_string(want) + " visible " + arg + ", found " + std::to_string(n);
        return false;
    }
    if (cmd == "expect-image") {
        Node* n = findOne(arg, error);
        if (!n) return false;
        auto* sprite = dynamic_cast<engine::Sprite*>(n);
        std::string shown = sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string("no image");
        if (showsImage(n, c.words.at(2))) return true;
        error = "expected " + arg + " to show the image " + c.words[2] + ", it shows " + shown;
        return false;
    }
    if (cmd == "expect-cell") {
        Grid* grid = Grid::current();
        Vec2 loc(static_cast<float>(c.cells[0]), static_cast<float>(c.cells[1]));
        Square* sq = grid && grid->isValid(loc) ? grid->getSquare(grid->getKey(loc)) : nullptr;
        if (!sq) {
            error = "no board cell " + std::to_string(c.cells[0]) + " " + std::to_string(c.cells[1]) + " on screen";
            return false;
        }
        if (sq->getColor() == c.cells[2]) return true;
        error = "expected cell " + std::to_string(c.cells[0]) + " " + std::to_string(c.cells[1]) +
                " to belong to colour " + std::to_string(c.cells[2]) + ", it belongs to " +
                std::to_string(sq->getColor());
        return false;
    }
    if (cmd == "expect-animated" || cmd == "expect-still") {
        Node* found = findOne(arg, error);
        if (!found) return false;
        engine::RefPtr<Node> n(found);  // kept alive while time passes
        float sx = n->getScaleX(), sy = n->getScaleY(), r = n->getRotation(), change = 0.f;
        for (int i = 0; i < 30; ++i) {
            frame_();
            change = std::max({change, std::fabs(n->getScaleX() - sx), std::fabs(n->getScaleY() - sy),
                               std::fabs(n->getRotation() - r)});
        }
        bool moved = change > 1e-3f;
        if (moved == (cmd == "expect-animated")) return true;
        error = moved ? arg + " was expected to stand still, it moves" : arg + " was expected to move, it stands still";
        return false;
    }
    if (cmd == "expect-music") {
        bool playing = engine::Audio::getInstance()->isBackgroundMusicPlaying();
        if (playing == (arg == "on")) return true;
        error = std::string("expected the music ") + (arg == "on" ? "playing" : "silent") + ", it is " +
                (playing ? "playing" : "silent");
        return false;
    }
    if (cmd == "expect-volume") {
        engine::Audio* audio = engine::Audio::getInstance();
        float music = audio->getBackgroundMusicVolume(), effects = audio->getEffectsVolume();
        if (std::fabs(music - c.args[0]) < 0.005f && std::fabs(effects - c.args[0]) < 0.005f) return true;
        char buf[128];
        std::snprintf(buf, sizeof buf, "expected the volume %.2f, music is at %.2f and effects at %.2f", c.args[0],
                      music, effects);
        error = buf;
        return false;
    }
    if (cmd == "expect-effects") {
        unsigned long played = effectsPlayed;
        effectsPlayed = 0;
        if (played == static_cast<unsigned long>(c.steps)) return true;
        error = "expected " + std::to_string(c.steps) + " sound effects, " + std::to_string(played) + " were played";
        return false;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

}  // namespace desktop
