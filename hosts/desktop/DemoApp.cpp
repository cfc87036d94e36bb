/*
 * Puts up a small scene that a touch can paint on: a board of five by five cells, a title, a
 * status line and a turning square. At launch the design resolution is set first, because the
 * layer measures the visible rectangle once in its init and takes every position from it. After
 * that, touches write colour numbers into one array and the board node is redrawn from that array,
 * so the array is the only record of what was painted.
 */
#include "hosts/desktop/DemoApp.h"

#include <string>

#include "engine/Engine.h"

namespace desktop {

using namespace engine;

namespace {

// Indexed directly by the values in paint_, so the modulus in onTouchBegan must stay equal to the
// number of entries here.
const Color4F kPalette[] = {{0.90f, 0.20f, 0.20f, 1.f}, {0.20f, 0.65f, 0.25f, 1.f}, {0.20f, 0.40f, 0.90f, 1.f},
                            {0.95f, 0.80f, 0.15f, 1.f}, {0.85f, 0.45f, 0.10f, 1.f}};

class DemoLayer : public Layer {
public:
    static DemoLayer* create() {
        auto* l = new DemoLayer();
        return makeAutoreleased(l, l->init());
    }

    bool init() override {
        if (!Layer::init()) return false;
        const Rect visible = Runtime::getInstance()->getVisibleWorldRect();
        const Size size = visible.size;
        const Vec2 origin = visible.origin;
        auto* bg = DrawNode::create();
        bg->drawSolidRect(origin, Vec2(origin.x + size.width, origin.y + size.height), Color4F(0.08f, 0.09f, 0.14f, 1.f));
        addChild(bg, -1);

        // Five cells share 80% of the width: at a width of 768 a cell is 122.88 and the left
        // margin 76.8.
        cell_ = size.width * 0.8f / kCells;
        boardOrigin_ = Vec2(origin.x + size.width * 0.1f, origin.y + (size.height - cell_ * kCells) * 0.5f);
        board_ = DrawNode::create();
        addChild(board_, 0);
        // -1 marks an unpainted cell. The array must be filled before redrawBoard, which reads all
        // 25 entries.
        paint_.assign(kCells * kCells, -1);
        redrawBoard();

        if (auto* title = Label::createWithSystemFont("Strandix", "Arial", size.width * 0.1f)) {
            title->setPosition(origin.x + size.width * 0.5f, origin.y + size.height * 0.88f);
            title->enableOutline(Color4B(20, 20, 60, 255), 3);
            addChild(title, 1);
        }
        status_ = Label::createWithSystemFont("drag across the board", "Arial", size.width * 0.045f);
        if (status_) {
            status_->setPosition(origin.x + size.width * 0.5f, origin.y + size.height * 0.12f);
            status_->setTextColor(Color4B(200, 200, 220, 255));
            addChild(status_, 1);
        }

        auto* marker = DrawNode::create();
        float m = cell_ * 0.35f;
        // Drawn around the node's own origin, so the rotation turns the square about its centre.
        marker->drawSolidRect(Vec2(-m, -m), Vec2(m, m), Color4F(1.f, 1.f, 1.f, 0.9f));
        marker->setPosition(origin.x + size.width * 0.5f, origin.y + size.height * 0.78f);
        marker->runAction(RepeatForever::create(Sequence::create({RotateTo::create(1.f, 180.f), RotateTo::create(1.f, 360.f)})));
        addChild(marker, 1);

        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](Touch* t, Event*) {
            // Starting from -1, the first stroke gets colour 0, the fifth colour 4 and the sixth
            // colour 0 again.
            colour_ = (colour_ + 1) % 5;
            paintAt(t->getLocation());
            return true;
        };
        listener->onTouchMoved = [this](Touch* t, Event*) { paintAt(t->getLocation()); };
        listener->onTouchEnded = [this](Touch*, Event*) {
            ++strokes_;
            if (status_) status_->setString("strokes: " + std::to_string(strokes_));
        };
        Runtime::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }

private:
    static constexpr int kCells = 5;

    void paintAt(Vec2 world) {
        Vec2 p = world - boardOrigin_;
        // Tested before the cast, which rounds towards zero: -0.5 would otherwise land in column
        // 0. With a cell of 122.88, x = 300 gives 2.44, hence column 2.
        if (p.x < 0.f || p.y < 0.f) return;
        int col = static_cast<int>(p.x / cell_), row = static_cast<int>(p.y / cell_);
        if (col >= kCells || row >= kCells) return;
        paint_[row * kCells + col] = colour_;
        redrawBoard();
    }

    void redrawBoard() {
        board_->clear();
        for (int row = 0; row < kCells; ++row) {
            for (int col = 0; col < kCells; ++col) {
                // Each cell is inset by 2 on every side, which leaves a gap of 4 between
                // neighbours.
                Vec2 a(boardOrigin_.x + col * cell_ + 2.f, boardOrigin_.y + row * cell_ + 2.f);
                Vec2 b(a.x + cell_ - 4.f, a.y + cell_ - 4.f);
                int c = paint_[row * kCells + col];
                board_->drawSolidRect(a, b, c < 0 ? Color4F(0.22f, 0.24f, 0.32f, 1.f) : kPalette[c]);
            }
        }
    }

    DrawNode* board_ = nullptr;
    Label* status_ = nullptr;
    // Row by row, bottom row first: a palette index, or -1 for unpainted.
    std::vector<int> paint_;
    Vec2 boardOrigin_;
    float cell_ = 1.f;
    int colour_ = -1;
    int strokes_ = 0;
};

class DemoApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Runtime* rt = Runtime::getInstance();
        if (View* view = rt->getView()) view->setDesignResolutionSize(768.f, 1136.f, ResolutionPolicy::NO_BORDER);
        auto* scene = Scene::create();
        auto* layer = DemoLayer::create();
        if (!scene || !layer) return false;
        scene->addChild(layer);
        rt->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { Runtime::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Runtime::getInstance()->startAnimation(); }
};

}  // namespace

std::unique_ptr<Application> createDemoApp() { return std::make_unique<DemoApp>(); }

}  // namespace desktop
