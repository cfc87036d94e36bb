#pragma once
/// A scrolling list of cells fed by a data source. Vertical tables fill bottom-up: cell 0 is
/// the lowest, so the last index is at the top and the table starts scrolled to the top.
/// Horizontal tables put cell 0 at the left. Dragging scrolls (clamped to the content); a touch
/// that ends without having moved more than a few points reports the touched cell.
/// The table clips its cells to its view size.
#include <map>
#include <vector>

#include "engine/Node.h"

namespace engine {

class TableView;
class Touch;
class EventListenerTouchOneByOne;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    long getIdx() const { return idx_; }
    void setIdx(long i) { idx_ = i; }

protected:
    TableViewCell() = default;
    long idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, long idx) { (void)idx; return cellSizeForTable(table); }
    /// The cell for an index (the table retains it while shown); null shows nothing there.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void scrollViewDidScroll(TableView* table) { (void)table; }
    virtual void scrollViewDidZoom(TableView* table) { (void)table; }
};

class TableView : public Node {
public:
    enum class Direction { HORIZONTAL, VERTICAL };
    /// A table of the given visible size (anchor (0, 0)); the data source is not retained.
    static TableView* create(TableViewDataSource* source, const Size& viewSize);
    ~TableView() override;
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setDelegate(TableViewDelegate* d) { delegate_ = d; }
    /// Asks the data source again for the count and the cells, and scrolls to the start
    /// (top for vertical tables, left for horizontal ones).
    void reloadData();
    const Size& getViewSize() const { return viewSize_; }
    /// The scrolled container's offset (its position inside the view).
    Vec2 getContentOffset() const;
    void setContentOffset(const Vec2& offset);
    /// The node that holds the cells; its content size is the total size of all cells.
    Node* getContainer() const { return container_; }
    /// The cell shown for an index, or null.
    TableViewCell* cellAtIndex(long idx) const;

    void onEnter() override;
    void onExit() override;

private:
    TableView() = default;
    bool initWith(TableViewDataSource* source, const Size& viewSize);
    Vec2 clampOffset(Vec2 offset) const;
    bool onBegan(Touch* t);
    void onMoved(Touch* t);
    void onEnded(Touch* t);
    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    Size viewSize_;
    Node* container_ = nullptr;
    std::map<long, TableViewCell*> cells_;
    std::vector<Rect> cellRects_;  // each index's rectangle in the container
    RefPtr<EventListenerTouchOneByOne> listener_;
    Vec2 touchStart_;
    Vec2 offsetAtStart_;
    bool dragging_ = false;
};

}  // namespace engine
