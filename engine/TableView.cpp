/*
 * Lays out cells from a data source in one container node and scrolls by moving that container
 * inside a clipped view. A reload asks for every size first, then for the cells, and records one
 * rectangle per index; the touch handlers later look up taps in those rectangles. A touch begins
 * by storing its start point and the current offset, and moves are measured against that pair.
 * Once a touch has become a drag, its end no longer reports a cell. The source must be set and
 * reloadData called before anything shows.
 */
#include "engine/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/Touch.h"

namespace engine {

namespace {
// A touch that travels less than this (in the table's points) is a tap, not a drag.
constexpr float kTapSlop = 10.f;
}  // namespace

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    return makeAutoreleased(cell, cell->init());
}

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
    auto* table = new TableView();
    return makeAutoreleased(table, table->initWith(source, viewSize));
}

bool TableView::initWith(TableViewDataSource* source, const Size& viewSize) {
    if (!Node::init()) return false;
    source_ = source;
    viewSize_ = viewSize;
    setAnchorPoint(Vec2::ZERO);
    setContentSize(viewSize);
    setClipsChildren(true);
    container_ = Node::create();
    addChild(container_);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { dragging_ = false; };
    return true;
}

TableView::~TableView() {
    // The listener's callbacks hold a bare `this`, so it must not stay registered once the table
    // is gone. It is null when initWith stopped early.
    if (listener_) Runtime::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

void TableView::onEnter() {
    Node::onEnter();
    // onExit drops the listeners of a node, so it is registered again on every entry.
    Runtime::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void TableView::onExit() {
    dragging_ = false;
    Node::onExit();
}

void TableView::reloadData() {
    // Cells the data source hands out again are kept (with their running actions).
    container_->removeAllChildrenWithCleanup(false);
    // These are plain pointers to cells the container has just let go of, so they must not outlive
    // the removal.
    cells_.clear();
    cellRects_.clear();
    if (!source_) return;

    const long count = std::max(0L, source_->numberOfCellsInTableView(this));
    const bool vertical = direction_ == Direction::VERTICAL;
    // `along` is the running start of the next slot: vertical cells 40, 60 and 50 high start at 0,
    // 40 and 100, and the content is 150 long.
    float along = 0.f, across = 0.f;
    for (long i = 0; i < count; ++i) {
        const Size s = source_->tableCellSizeForIndex(this, i);
        // Vertical tables grow upward from cell 0 at the bottom; horizontal ones rightward.
        cellRects_.push_back(vertical ? Rect(0.f, along, s.width, s.height) : Rect(along, 0.f, s.width, s.height));
        along += vertical ? s.height : s.width;
        across = std::max(across, vertical ? s.width : s.height);
    }
    container_->setContentSize(vertical ? Size(std::max(across, viewSize_.width), along)
                                        : Size(along, std::max(across, viewSize_.height)));
    for (long i = 0; i < count; ++i) {
        TableViewCell* cell = source_->tableCellAtIndex(this, i);
        if (!cell) continue;
        // A node has one parent at a time, so a cell still attached elsewhere is detached before
        // it is added here.
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        cell->setIdx(i);
        cell->setPosition(cellRects_[static_cast<size_t>(i)].origin +
                          cell->getAnchorPointInPoints());  // the cell's bottom-left on its slot
        container_->addChild(cell);
        cells_[i] = cell;
    }
    // Start at the top (vertical) or the left (horizontal).
    container_->setPosition(clampOffset(vertical ? Vec2(0.f, viewSize_.height - along) : Vec2::ZERO));
}

Vec2 TableView::getContentOffset() const { return container_->getPosition(); }

// Takes the offset as given, without clamping; onMoved clamps before calling. The delegate hears
// of each call, but not of the move in reloadData, which positions the container directly.
void TableView::setContentOffset(const Vec2& offset) {
    container_->setPosition(offset);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// With a view 300 high and content 1000 high, y stays between -700 (top of the content showing)
// and 0 (cell 0 showing). Content only 200 high is pinned at y = 100, so it sits against the top
// edge.
Vec2 TableView::clampOffset(Vec2 offset) const {
    const Size content = container_->getContentSize();
    if (direction_ == Direction::VERTICAL) {
        offset.x = 0.f;
        const float lowest = viewSize_.height - content.height;  // the top of the content at the top
        offset.y = lowest >= 0.f ? lowest : std::clamp(offset.y, lowest, 0.f);
    } else {
        offset.y = 0.f;
        const float leftmost = viewSize_.width - content.width;
        offset.x = leftmost >= 0.f ? 0.f : std::clamp(offset.x, leftmost, 0.f);
    }
    return offset;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    auto it = cells_.find(idx);
    return it == cells_.end() ? nullptr : it->second;
}

bool TableView::onBegan(Touch* t) {
    const Vec2 p = convertToNodeSpace(t->getLocation());
    if (p.x < 0.f || p.y < 0.f || p.x > viewSize_.width || p.y > viewSize_.height) return false;
    touchStart_ = p;
    offsetAtStart_ = getContentOffset();
    dragging_ = false;
    return true;
}

void TableView::onMoved(Touch* t) {
    const Vec2 p = convertToNodeSpace(t->getLocation());
    Vec2 d = p - touchStart_;
    // The slop counts both axes and only until the drag starts. Moving 12 points sideways on a
    // vertical table scrolls nothing but still stops the tap, and a drag may return close to its
    // start and keep scrolling.
    if (!dragging_ && d.length() <= kTapSlop) return;
    if (direction_ == Direction::VERTICAL) d.x = 0.f;
    else d.y = 0.f;
    dragging_ = true;
    const Vec2 next = clampOffset(offsetAtStart_ + d);
    if (next != getContentOffset()) setContentOffset(next);
}

void TableView::onEnded(Touch* t) {
    const bool wasDrag = dragging_;
    dragging_ = false;
    if (wasDrag || !delegate_) return;
    // Container space already includes the scrolling: at offset -700, a touch 50 above the view's
    // bottom is at 750, which is index 7 when cells are 100 high.
    const Vec2 p = container_->convertToNodeSpace(t->getLocation());
    for (size_t i = 0; i < cellRects_.size(); ++i) {
        if (!cellRects_[i].containsPoint(p)) continue;
        // A slot whose source gave no cell still ends the search, and nothing is reported.
        if (TableViewCell* cell = cellAtIndex(static_cast<long>(i))) delegate_->tableCellTouched(this, cell);
        return;
    }
}

}  // namespace engine
