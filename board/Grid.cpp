/*
 * Builds the drawn board from the parsed level rows and keeps its picture in step with the model.
 * Setup runs in a fixed order: scale, root and layers, one square per cell, and last the model,
 * whose events come back through the private listener methods to the squares and the sound hook.
 * Touches go the other way, from a parent-space point through the root's origin and the scale to a
 * cell. Creating a grid makes it the shared current one, and its destructor clears that pointer.
 */
#include "board/Grid.h"

#include <cmath>

#include "board/BoardEvents.h"
#include "board/Square.h"
#include "config/Settings.h"
#include "engine/Runtime.h"
#include "engine/View.h"
#include "progress/LevelLine.h"
#include "uikit/NSprite.h"
#include "uikit/UiHost.h"

namespace {

Grid* g_current = nullptr;

engine::RefPtr<engine::DrawNode> makeLayer(const engine::Size& size) {
    engine::RefPtr<engine::DrawNode> node(engine::DrawNode::create());
    node->setContentSize(size);
    node->setBlendFunc(engine::BlendFunc::AlphaNonPremultiplied);
    return node;
}

// Truncates toward zero; values that are not finite or far off any board (a zero scale, a wild
// point) become a large negative number of units, which no board accepts.
int truncUnits(float v) {
    // Casting a float beyond the range of int is undefined in C++, so such values are caught
    // first. The result divided by 140 is cell -714285, which fails the range tests and still fits
    // an int.
    if (!std::isfinite(v) || v > 1e8f || v < -1e8f) return -100000000;
    return static_cast<int>(v);
}

}  // namespace

std::unique_ptr<Grid> Grid::create() {
    std::unique_ptr<Grid> grid(new Grid());
    g_current = grid.get();
    return grid;
}

Grid* Grid::getInstance() { return g_current; }

Grid* Grid::current() { return g_current; }

Grid::~Grid() {
    // Another grid may have been created since; the pointer then names that one and must stay.
    if (g_current == this) g_current = nullptr;
    // The model is a member and outlives this body, so it must stop reporting here before the
    // squares go.
    model_.setListener(nullptr);
    // Squares are reference counted and may be retained elsewhere, so each loses its back pointer
    // before the map lets go of it.
    for (auto& entry : squares_) entry.second->setGrid(nullptr);
    squares_.clear();
    byKey_.clear();
    if (root_ && root_->getParent()) root_->removeFromParent();
}

float Grid::pixelsPerUnit() {
    engine::View* view = engine::Runtime::getInstance()->getView();
    const float units = UiHost::winSize().width;
    return view && units > 0.f ? view->getFrameSize().width / units : 0.f;
}

void Grid::setup(const Rows& rows, float availableWidth, float availableHeight) {
    if (rows.empty() || rows[0].empty()) return;
    const LevelLine level = LevelLine::ofRows(rows);
    columns_ = level.columns();
    rows_ = level.height();
    if (columns_ <= 0 || rows_ <= 0) {  // a header that cannot describe a board builds nothing
        columns_ = rows_ = 0;
        return;
    }
    squareWidth_ = squareHeight_ = kSquareSize;

    const float scaleW = availableWidth / (columns_ * kSquareSize);
    const float scaleH = availableHeight / (rows_ * kSquareSize);
    scale_ = scaleW < scaleH ? scaleW : scaleH;
    // Cells a whole number of pixels apart: at a fractional pitch the cells' edges fall between
    // pixels unevenly, and the rounding leaves a bright seam every few cells on small screens.
    const float pixels = pixelsPerUnit();
    if (pixels > 0.f) {
        // Rounding down keeps the board inside the area. At 1.5 pixels per unit and scale 0.55 a
        // cell is 115.5 pixels wide; it becomes 115, a pitch of about 76.67 units and a scale near
        // 0.548.
        const float pitch = std::floor(kSquareSize * scale_ * pixels) / pixels;
        if (pitch > 0.f) scale_ = pitch / kSquareSize;
    }

    const engine::Size size(columns_ * kSquareSize * scale_, rows_ * kSquareSize * scale_);
    root_ = engine::RefPtr<engine::DrawNode>(engine::DrawNode::create());
    root_->setContentSize(size);
    root_->setName("grid");
    root_->drawSolidRect(engine::Vec2(0, 0), engine::Vec2(size.width, size.height), engine::Color4F(0, 0, 0, 0));
    maskLayer_ = makeLayer(size);
    pointLayer_ = makeLayer(size);
    lineLayer_ = makeLayer(size);
    tunnelLayer_ = makeLayer(size);
    root_->addChild(maskLayer_.get(), static_cast<int>(Layer::Mask));
    root_->addChild(pointLayer_.get(), static_cast<int>(Layer::Point));
    root_->addChild(lineLayer_.get(), static_cast<int>(Layer::Line));
    root_->addChild(tunnelLayer_.get(), static_cast<int>(Layer::Tunnel));

    codes_.assign(static_cast<size_t>(columns_) * rows_, kPlain);

    for (int i = 0; i < columns_; ++i) {
        for (int j = 0; j < rows_; ++j) {
            Square* square = Square::create();
            const engine::Vec2 location(static_cast<float>(i), static_cast<float>(j));
            // Registered before its own setup, so that the square already has its grid and key
            // when that runs.
            addSquare(getKey(i, j), square);
            square->setup(location);
            if (NSprite* bg = square->getBackground()) {
                root_->addChild(bg, 0);
                bg->setPosition(getPosition(location));
                bg->setScale(scale_);
            }
        }
    }

    // The model marks the endpoints and tunnels; its events show their dots and tunnel images.
    std::vector<std::vector<int>> solutions(rows.begin() + 1, rows.end());
    // The listener and all squares must be in place before the model's setup: its events reach the
    // screen through them, and an event for a key without a square is dropped.
    model_.setListener(this);
    // touchAt gives the finger in scaled units, so the model has to measure cells the same way: 70
    // at scale 0.5.
    model_.setCellSize(kSquareSize * scale_);
    model_.setup(columns_, rows_, level.tunnels(), solutions);
    const bool marks = Settings::symbolsShownOn(static_cast<int>(rows.size()) - 1);
    for (int key = 0; key < static_cast<int>(codes_.size()); ++key) {
        const board::Cell* cell = model_.cell(key);
        if (cell->point) {
            codes_[key] = kPoint;
            if (marks) getSquare(key)->setMark(cell->color);
        }
        // Tested after the endpoint, so a cell that is both ends up with the tunnel code.
        if (cell->tunnel) codes_[key] = kTunnel;
    }
}

void Grid::cellShown(int key, board::Image image, int color, board::Turn turn) {
    Square* square = getSquare(key);
    if (!square) return;
    // The turn matters to the line image alone. For the others the enumerator's value is itself
    // the letter setImg receives, so those values and the letters must change together.
    if (image == board::Image::Line)
        square->setImg('L', color, square->offsetOf(turn), Square::rotationOf(turn));
    else
        square->setImg(static_cast<char>(image), color, engine::Vec2(), 0);
}

void Grid::cellCommitted(int key, int color, board::Turn turn) {
    Square* square = getSquare(key);
    if (!square) return;
    square->setImg('L', color, square->offsetOf(turn), Square::rotationOf(turn));
    square->setImg('M', color, engine::Vec2(), 0);
}

void Grid::lineHidden(int key) {
    if (Square* square = getSquare(key)) square->hideLine();
}

void Grid::doneMarked(int color, bool done) {
    const board::Line* rope = model_.rope(color);
    if (!rope) return;
    for (const board::Loc& endpoint : {rope->start, rope->end}) {
        Square* square = model_.isValid(endpoint) ? getSquare(model_.keyOf(endpoint)) : nullptr;
        if (square) done ? square->setOk() : square->unsetOk();
    }
}

void Grid::ropeJoined(int /*color*/) { BoardEvents::play("complete"); }

void Grid::ropeCut(int /*color*/) { BoardEvents::play("cross"); }

// There is no range check: with 5 columns (5, 0) gives 5, the key of (0, 1), so call isValid
// before relying on a key.
int Grid::getKey(int x, int y) const { return x + y * columns_; }

int Grid::getKey(const engine::Vec2& location) const {
    return getKey(static_cast<int>(location.x), static_cast<int>(location.y));
}

Square* Grid::getSquare(int key) const {
    // A null inside the index means the same as a missing map entry, because addSquare writes
    // both. Negative keys and keys past the index fall through to the map.
    if (key >= 0 && static_cast<size_t>(key) < byKey_.size()) return byKey_[static_cast<size_t>(key)];
    auto it = squares_.find(key);
    return it == squares_.end() ? nullptr : it->second.get();
}

void Grid::addSquare(int key, Square* square) {
    if (!square) return;
    square->setGrid(this);
    square->setKey(key);
    auto it = squares_.find(key);
    if (it != squares_.end()) {
        // A square added again under its own key must not be detached here, or it would lose the
        // grid it was given above.
        if (it->second->getGrid() == this && it->second.get() != square) it->second->setGrid(nullptr);
        it->second = square;
    } else {
        squares_.emplace(key, square);
    }
    // The board's own keys (0 .. columns * rows - 1) are also found by index: every cell a drag
    // passes is looked up several times.
    if (key >= 0 && key < kIndexedKeys) {
        // Gaps are filled with null, so adding key 7 first makes 8 entries. The pointers are not
        // retained; the map's references keep them valid.
        if (byKey_.size() <= static_cast<size_t>(key)) byKey_.resize(static_cast<size_t>(key) + 1, nullptr);
        byKey_[static_cast<size_t>(key)] = square;
    }
}

bool Grid::containsKey(int key) const { return squares_.count(key) != 0; }

bool Grid::isValid(const engine::Vec2& location) const {
    // Compared before any truncation: x = -0.5 is refused here, although getKey would turn it into
    // column 0.
    return location.x >= 0 && location.x < columns_ && location.y >= 0 && location.y < rows_;
}

std::array<engine::Vec2, 4> Grid::get4Nodes(const engine::Vec2& l) const {
    return {engine::Vec2(l.x, l.y + 1), engine::Vec2(l.x + 1, l.y), engine::Vec2(l.x, l.y - 1),
            engine::Vec2(l.x - 1, l.y)};
}

engine::Vec2 Grid::getOrigin() const {
    return root_ ? root_->getPosition() - root_->getAnchorPointInPoints() : engine::Vec2();
}

engine::Rect Grid::cellRect(const engine::Vec2& location) const {
    Square* square = getSquare(getKey(location));
    if (NSprite* bg = square ? square->getBackground() : nullptr) {
        const engine::Size s = bg->getContentSize();
        return engine::Rect(bg->getPosition(), engine::Size(s.width * bg->getScaleX(), s.height * bg->getScaleY()));
    }
    return engine::Rect(getPosition(location), engine::Size(kSquareSize * scale_, kSquareSize * scale_));
}

Grid::Touch Grid::touchAt(const engine::Vec2& point) const {
    const engine::Vec2 p = point - getOrigin();
    // Truncate to whole design units first, then divide whole squares (an integer division),
    // so a point less than a square outside the left or bottom edge still lands on column/row 0.
    const int ux = truncUnits(p.x / scale_);
    // With origin (10, 290) and scale 0.5 the point (195, 385) is (185, 95) on the board, 370 and
    // 190 design units, so cell (2, 1). A point 30 left of the edge is -60 units and gives column
    // 0; 80 left is -160 and gives -1.
    const int uy = truncUnits(p.y / scale_);
    return Touch{board::Loc{ux / squareWidth_, uy / squareHeight_}, board::Finger{p.x, p.y}};
}

engine::Vec2 Grid::getLocByAbsolutePosition(const engine::Vec2& point) const { return toVec(touchAt(point).cell); }

board::Loc Grid::toLoc(const engine::Vec2& location) {
    return board::Loc{static_cast<int>(location.x), static_cast<int>(location.y)};
}

engine::Vec2 Grid::toVec(const board::Loc& location) {
    return engine::Vec2(static_cast<float>(location.x), static_cast<float>(location.y));
}

engine::Vec2 Grid::getAbsolutePosition(const engine::Vec2& location) const {
    const engine::Rect cell = cellRect(location);
    return getOrigin() + cell.origin + engine::Vec2(cell.size.width * 0.5f, cell.size.height * 0.5f);
}

engine::Vec2 Grid::getPosition(const engine::Vec2& location) const {
    return engine::Vec2(location.x * squareWidth_ * scale_, location.y * squareHeight_ * scale_);
}

int Grid::getState(int key) const {
    if (key < 0 || key >= static_cast<int>(codes_.size())) return -1;
    return codes_[key];
}

int Grid::getState(const engine::Vec2& location) const {
    // Checked first: off the board, column + row * columns can still name a cell of the board.
    return isValid(location) ? getState(getKey(location)) : -1;
}

bool Grid::canGo(const engine::Vec2& location) const {
    if (!isValid(location)) return false;
    const int code = getState(location);
    // Setup writes the codes 0, 2 and 3, so plain cells pass while tunnels and endpoints are
    // refused. Ropes lying on a cell do not change its code.
    return code == 0 || code == 1;
}

engine::DrawNode* Grid::getLayer(Layer layer) const {
    switch (layer) {
        case Layer::Mask: return maskLayer_.get();
        case Layer::Point: return pointLayer_.get();
        case Layer::Line: return lineLayer_.get();
        case Layer::Tunnel: return tunnelLayer_.get();
    }
    return nullptr;
}
