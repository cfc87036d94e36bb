// Looking into the game on screen for the script commands.
#include "hosts/desktop/SceneScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "board/Grid.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/sdl/MixerAudio.h"

namespace desktop {
namespace scene {

using engine::Node;
using engine::Vec2;

namespace {

// ---- sound effects ----------------------------------------------------------------------------

unsigned long effectsPlayed = 0;

// The real audio device (or silence when there is none), counting the effects it is asked for.
class CountingAudio : public engine::AudioBackend {
public:
    // `inner` may be null, so every forwarding method tests it first. Without a device the game
    // still runs and its effects are still counted.
    explicit CountingAudio(std::unique_ptr<engine::AudioBackend> inner) : inner_(std::move(inner)) {}
    void playMusic(const std::string& path, bool loop) override {
        playing_ = true;
        if (inner_) inner_->playMusic(path, loop);
    }
    void stopMusic() override {
        playing_ = false;
        if (inner_) inner_->stopMusic();
    }
    // The device's own answer wins when there is one. `playing_` stands in for a missing device
    // and turns false only through stopMusic, so a track started without looping still reads as
    // playing until then.
    bool isMusicPlaying() const override { return inner_ ? inner_->isMusicPlaying() : playing_; }
    void setMusicVolume(float v) override {
        if (inner_) inner_->setMusicVolume(v);
    }
    void setEffectsVolume(float v) override {
        if (inner_) inner_->setEffectsVolume(v);
    }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        // Counted before the device is asked, so a request counts even when nothing can sound.
        // Preloading does not add to the count.
        ++effectsPlayed;
        return inner_ ? inner_->playEffect(path, loop, pitch, pan, gain) : 0;
    }
    void preloadEffect(const std::string& path) override {
        if (inner_) inner_->preloadEffect(path);
    }

private:
    std::unique_ptr<engine::AudioBackend> inner_;
    bool playing_ = false;
};

// ---- finding nodes ----------------------------------------------------------------------------

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(path);
    // A leading or doubled '/' would yield an empty segment here, which is why validPath refuses
    // both before a script path gets this far.
    for (std::string seg; std::getline(in, seg, '/');) out.push_back(seg);
    return out;
}

bool matches(Node* n, const std::string& seg) {
    // The first character chooses the test: "=Play" needs a label whose whole text is "Play",
    // "@a.png" a sprite with that image, and anything else must equal the node's name.
    if (seg[0] == '=') {
        auto* label = dynamic_cast<engine::Label*>(n);
        return label && label->getString() == seg.substr(1);
    }
    if (seg[0] == '@') return scene::showsImage(n, seg.substr(1));
    return n->getName() == seg;
}

// Visible descendants of `n` (not `n` itself) that match `seg`, in tree order.
void collect(Node* n, const std::string& seg, std::vector<Node*>& out) {
    for (Node* child : n->getChildren()) {
        // Skipping a hidden child skips its whole subtree, so a visible node below a hidden one is
        // not found.
        if (!child->isVisible()) continue;
        // The duplicate test matters because find calls this for several start nodes with one
        // `out`: when one start lies inside another, the same child is reached from both.
        if (matches(child, seg) && std::find(out.begin(), out.end(), child) == out.end()) out.push_back(child);
        collect(child, seg, out);
    }
}

// Whether `c` lies within the rectangle from `o` of size `s`, give or take half a unit.
bool within(const Vec2& c, const Vec2& o, const engine::Size& s) {
    const float slack = 0.5f;
    return c.x >= o.x - slack && c.x <= o.x + s.width + slack && c.y >= o.y - slack && c.y <= o.y + s.height + slack;
}

// A node is on screen when it and its ancestors are shown and its centre lies in the window and
// inside every ancestor that clips its children (a list's cell scrolled out of the list is not).
bool visibleOnScreen(Node* n) {
    const Vec2 c = centreOf(n);
    for (Node* p = n; p; p = p->getParent()) {
        if (!p->isVisible()) return false;
        // Clipping limits a node's children and not the node itself, so `n` is exempt from its own
        // rectangle.
        if (p != n && p->clipsChildren()) {
            const Vec2 a = p->convertToWorldSpace(Vec2(0, 0));
            const Vec2 b = p->convertToWorldSpace(Vec2(p->getContentSize().width, p->getContentSize().height));
            // A mirrored ancestor can swap the two converted corners. Corners at x 100 and 0
            // become a low edge of 0 and a width of 100.
            const Vec2 low(std::min(a.x, b.x), std::min(a.y, b.y));
            if (!within(c, low, engine::Size(std::abs(b.x - a.x), std::abs(b.y - a.y)))) return false;
        }
    }
    const engine::Rect visible = engine::Runtime::getInstance()->getVisibleWorldRect();
    return within(c, visible.origin, visible.size);
}

// ---- dump -------------------------------------------------------------------------------------

// The lines of `n` and its visible subtree; a node is listed when it is on screen or holds
// something that is (off-screen pages and scrolled-away cells stay out of the way).
bool dumpNode(Node* n, int depth, std::vector<std::string>& out) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += n->getName().empty() ? "-" : n->getName();
    if (auto* label = dynamic_cast<engine::Label*>(n)) line += " label \"" + label->getString() + "\"";
    if (auto* sprite = dynamic_cast<engine::Sprite*>(n))
        if (sprite->getTexture()) line += " image " + sprite->getTexture()->getPath();
    Vec2 c = centreOf(n);
    char where[96];
    std::snprintf(where, sizeof where, " at %.0f,%.0f size %.0fx%.0f z %d", c.x, c.y, n->getContentSize().width,
                  n->getContentSize().height, n->getLocalZOrder());
    // The node's line goes in before its children's so that parents print first; the index lets it
    // be taken back below.
    size_t at = out.size();
    out.push_back(line + where);
    bool shown = visibleOnScreen(n);
    // The recursive call must stay left of `||`. The other way round, the first shown child would
    // keep its later siblings from being listed.
    for (Node* child : n->getChildren())
        if (child->isVisible()) shown = dumpNode(child, depth + 1, out) || shown;
    // Children that were not shown have already removed their own lines, so this drops just the
    // line of `n`.
    if (!shown) out.resize(at);
    return shown;
}

}  // namespace

void installEffectCounter() {
    engine::Audio::getInstance()->setBackend(std::make_unique<CountingAudio>(engine::sdl::createMixerAudio()));
}

unsigned long takeEffectCount() {
    const unsigned long played = effectsPlayed;
    effectsPlayed = 0;
    return played;
}

bool validPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find("//") != std::string::npos) return false;
    for (const std::string& seg : splitPath(path))
        if (seg == "=" || seg == "@") return false;
    return true;
}

std::vector<Node*> find(const std::string& path) {
    std::vector<Node*> current;
    // Without a running scene the set stays empty through every segment, and the result is an
    // empty list.
    if (Node* scene = engine::Runtime::getInstance()->getRunningScene()) current.push_back(scene);
    for (const std::string& seg : splitPath(path)) {
        std::vector<Node*> next;
        for (Node* n : current) {
            // Several nodes may share a parent, which is then kept once. A node without a parent
            // drops out.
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
    // The on-screen test applies to the last segment's nodes only, so a path may pass through a
    // large page whose own centre is outside the window.
    for (Node* n : current)
        if (visibleOnScreen(n)) shown.push_back(n);
    return shown;
}

Node* findOne(const std::string& path, std::string& error) {
    std::vector<Node*> found = find(path);
    if (found.size() == 1) return found[0];
    if (found.empty())
        error = "nothing visible on screen is " + path;
    else
        error = path + " names " + std::to_string(found.size()) + " visible nodes; say which (PARENT/" + path + ")";
    return nullptr;
}

std::vector<Node*> labelsShowing(const std::string& text) {
    std::vector<Node*> labels;
    // Handing collect the text as one segment avoids splitPath, so a label reading "1/2" is sought
    // as "=1/2" and not as two steps.
    if (Node* scene = engine::Runtime::getInstance()->getRunningScene()) collect(scene, "=" + text, labels);
    labels.erase(std::remove_if(labels.begin(), labels.end(), [](Node* n) { return !visibleOnScreen(n); }),
                 labels.end());
    return labels;
}

bool showsImage(Node* n, const std::string& file) {
    auto* sprite = dynamic_cast<engine::Sprite*>(n);
    if (!sprite || !sprite->getTexture()) return false;
    const std::string& p = sprite->getTexture()->getPath();
    // A bare file name must follow a '/'. For "ui/star_small.png", "star_small.png" matches
    // because index 2 is '/', while "small.png" fails on the '_' before it. The size test keeps
    // that index in range.
    return p == file || (p.size() > file.size() && p.compare(p.size() - file.size(), file.size(), file) == 0 &&
                         p[p.size() - file.size() - 1] == '/');
}

std::string imageOf(Node* n) {
    auto* sprite = dynamic_cast<engine::Sprite*>(n);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string("no image");
}

Vec2 centreOf(Node* n) {
    // Half the content size is a point in the node's own space, so the conversion applies the
    // scale and position of the node and its ancestors.
    const engine::Size& s = n->getContentSize();
    return n->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

bool cellCentre(int column, int row, Vec2& world) {
    Grid* grid = Grid::current();
    Vec2 cell(static_cast<float>(column), static_cast<float>(row));
    if (!grid || !grid->isValid(cell)) return false;
    Node* root = grid->getRoot();
    // The grid's root must be running and have a parent, because the cell position is converted
    // from that parent's space. `world` is left untouched on failure.
    if (!root || !root->isRunning() || !root->getParent()) return false;
    world = root->getParent()->convertToWorldSpace(grid->getAbsolutePosition(cell));
    return true;
}

std::vector<std::string> dump() {
    std::vector<std::string> lines;
    if (Node* scene = engine::Runtime::getInstance()->getRunningScene()) dumpNode(scene, 0, lines);
    return lines;
}

}  // namespace scene
}  // namespace desktop
