/*
 * Lays menu items out in pages of rows and columns and lets a finger drag from page to page. Items
 * get their places once; a page is shown by moving the whole layer to a position worked out from
 * currentPage and pageSize. Creation sets pageSize, lays out the items, which yields pageCount,
 * and then jumps to the starting page. The touch handlers share selectedItem, moving, tracking and
 * moveOffset to tell a tap on an item from a drag, and a finished drag updates currentPage before
 * moveToCurrentPage() animates the layer there.
 */
#include "screens/SlidingMenuGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Action.h"
#include "engine/Runtime.h"

using engine::Vec2;

namespace {
// Tag of the snap animation, so a new snap (or a new drag) replaces the one still running.
constexpr int kSnapTag = 0x5A1D;
}  // namespace

// ---- creation ---------------------------------------------------------------------------------

SlidingMenuGrid* SlidingMenuGrid::createWithMenu(engine::Menu* menu, int cols, int rows, const Vec2& position,
                                                 const Vec2& pitch, int page, int inset, bool vertical) {
    auto* grid = new SlidingMenuGrid();
    return engine::makeAutoreleased(grid, grid->initWithMenu(menu, cols, rows, position, pitch, page, inset, vertical));
}

// Null entries are skipped without leaving a gap, so the items after them move up one place in the
// grid. Each item keeps its own tag.
engine::Menu* SlidingMenuGrid::arrayToMenu(const std::vector<engine::MenuItem*>& items) {
    engine::Menu* menu = engine::Menu::create();
    if (!menu) return nullptr;
    for (engine::MenuItem* item : items)
        if (item) menu->addChild(item, 1, item->getTag());
    return menu;
}

SlidingMenuGrid* SlidingMenuGrid::createWithArray(const std::vector<engine::MenuItem*>& items, int cols, int rows,
                                                  const Vec2& position, const Vec2& pitch, int page, int inset,
                                                  bool vertical) {
    return createWithMenu(arrayToMenu(items), cols, rows, position, pitch, page, inset, vertical);
}

bool SlidingMenuGrid::init() {
    if (!engine::Layer::init()) return false;
    pageSize = engine::Runtime::getInstance()->getWinSize();
    return true;
}

bool SlidingMenuGrid::initWithMenu(engine::Menu* menuIn, int cols, int rowsIn, const Vec2& positionIn,
                                   const Vec2& pitchIn, int page, int inset, bool vertical) {
    if (!init()) return false;
    // Must follow init(), which resets pageSize to the window. With a window 800 wide and an inset
    // of 60, a horizontal page step is 800 * 0.95 - 60 = 700. The layout and the page positions
    // both use this step, so it has to be final before the grid is built.
    pageSize.width *= 0.95f;

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return TouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { TouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { TouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { TouchCancelled(t, e); };
    engine::Runtime::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    menu = menuIn;
    if (menu) {
        addChild(menu, 0);
        menu->setPosition(Vec2(0.f, 0.f));
    }

    if (vertical)
        pageSize.height -= float(inset);
    else
        pageSize.width -= float(inset);

    currentPage = 0;
    moving = false;
    tracking = 0;
    pitch = pitchIn;
    position = positionIn;
    verticalPaging = vertical;
    rows = rowsIn;
    swipeDeadZone = 10.f;
    animationFactor = 1.f;

    if (vertical)
        buildGridVertical(cols, rowsIn);
    else
        buildGrid(cols, rowsIn);

    // The argument counts pages from 1, currentPage from 0: page 3 with a step of 700 gives
    // currentPage 2 and x = -1400. Nothing is clamped here, so page must lie within 1 to
    // pageCount. The layer jumps there without animation or onPageChanged.
    currentPage = page - 1;
    if (vertical)
        setPosition(Vec2(0.f, pageSize.height * float(page - 1)));
    else
        setPosition(Vec2(pageSize.width * float(1 - page), 0.f));
    return true;
}

void SlidingMenuGrid::onExit() {
    engine::Layer::onExit();
    engine::Runtime::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

// ---- layout -----------------------------------------------------------------------------------

void SlidingMenuGrid::buildGrid(int cols, int rowsIn) { layOutPages(cols, rowsIn, false); }

void SlidingMenuGrid::buildGridVertical(int cols, int rowsIn) { layOutPages(cols, rowsIn, true); }

// Places follow the order of the menu's children. Both cols and rowsIn must be at least 1, as the
// counters wrap only when they reach them.
void SlidingMenuGrid::layOutPages(int cols, int rowsIn, bool vertical) {
    // Items fill a page row by row from the top-left; each full page moves the next one a page
    // further along the paging axis (right when horizontal, down when vertical).
    int c = 0, r = 0, p = 0, count = 0;
    if (menu) {
        for (engine::Node* item : menu->getChildren()) {
            // position.x is the middle of the block of columns: with 3 columns, a pitch of 100 and
            // position.x 400, the first page's items stand at 300, 400 and 500.
            float x = pitch.x * 0.5f + (position.x - pitch.x * float(cols) * 0.5f) + pitch.x * float(c);
            // position.y is measured from the top of the page down. With a page height of 600,
            // position.y 300 and 2 rows of pitch 100, the rows stand at 350 and 250.
            float y = (pageSize.height - position.y) + pitch.y * float(rowsIn) * 0.5f - pitch.y * 0.5f -
                      pitch.y * float(r);
            if (vertical)
                y -= pageSize.height * float(p);
            else
                x += pageSize.width * float(p);
            item->setPosition(Vec2(x, y));
            ++count;
            if (++c == cols) {
                c = 0;
                if (++r == rowsIn) {
                    r = 0;
                    ++p;
                }
            }
        }
    }
    // Counts a last page that is only partly filled: 14 items at 12 a page leave p at 1, and 14 >
    // 12 makes it 2, while exactly 12 items stay at 1. The product is taken in 64 bits so it
    // cannot overflow an int.
    if (count > static_cast<int64_t>(cols) * rowsIn * p) ++p;
    pageCount = p;
}

// ---- paging -----------------------------------------------------------------------------------

Vec2 SlidingMenuGrid::GetPositionOfCurrentPage() const {
    return verticalPaging ? Vec2(0.f, pageSize.height * float(currentPage))
                          : Vec2(-pageSize.width * float(currentPage), 0.f);
}

Vec2 SlidingMenuGrid::GetPositionOfCurrentPageWithOffset(float offset) const {
    Vec2 p = GetPositionOfCurrentPage();
    if (verticalPaging)
        p.y += offset;
    else
        p.x += offset;
    return p;
}

// Expects currentPage to be updated already. onPageChanged is called as the animation starts, and
// also when a short drag merely springs back to the same page.
void SlidingMenuGrid::moveToCurrentPage() {
    stopActionByTag(kSnapTag);
    engine::Action* snap = engine::MoveTo::create(animationFactor * kSnapDuration, GetPositionOfCurrentPage());
    snap->setTag(kSnapTag);
    runAction(snap);
    if (onPageChanged) onPageChanged(currentPage);
}

// Takes a page counted from 1 and clamps it: with 4 pages, 0 gives index 0, 3 gives index 2 and 9
// gives index 3.
void SlidingMenuGrid::gotoPage(int page) {
    currentPage = page <= 0 ? 0 : std::min(pageCount, page) - 1;
    moveToCurrentPage();
}

void SlidingMenuGrid::setPageLabel(int page, engine::Node* label, bool above) {
    if (!label) return;
    addChild(label, 10);
    const int b = page >= 1 ? std::min(pageCount, page) - 1 : 0;
    const float x = verticalPaging ? position.x : position.x + float(b) * pageSize.width;
    // The label is set edge to edge with the block of rows. With the block's middle at 300, two
    // rows of pitch 100 and a label drawn 40 high, y is 300 + 100 + 20 = 420 above or 180 below.
    // This takes the label to be anchored at its centre.
    const float half = label->getContentSize().height * std::fabs(label->getScaleY()) * 0.5f;  // as drawn
    const float block = pitch.y * float(rows) * 0.5f;
    float y = above ? (pageSize.height - position.y) + block + half : (pageSize.height - position.y) - block - half;
    if (verticalPaging) y -= float(b) * pageSize.height;
    label->setPosition(Vec2(x, y));
}

// ---- touch ------------------------------------------------------------------------------------

Vec2 SlidingMenuGrid::viewLocation(engine::Touch* touch) const {
    // View coordinates in design points: x as in the world, y from the top of the window down.
    const Vec2 world = touch->getLocation();
    return Vec2(world.x, engine::Runtime::getInstance()->getWinSize().height - world.y);
}

// The touch is converted into each item's own space, so the result holds wherever the grid has
// been dragged. The first match wins, and a disabled item is returned as well.
engine::MenuItem* SlidingMenuGrid::GetItemWithinTouch(engine::Touch* touch) const {
    if (!menu || !touch) return nullptr;
    const Vec2 world = touch->getLocation();
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (!item) continue;
        const Vec2 local = item->convertToNodeSpace(world);
        const engine::Size size = item->getContentSize();
        if (engine::Rect(0.f, 0.f, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool SlidingMenuGrid::TouchBegan(engine::Touch* touch, engine::Event*) {
    touchOrigin = viewLocation(touch);
    if (tracking) return true;  // a second finger only moves the origin
    // While a drag is under way a new touch picks no item, so it cannot turn the drag into a tap.
    if (!moving) {
        selectedItem = GetItemWithinTouch(touch);
        if (selectedItem && selectedItem->isEnabled()) selectedItem->selected();
    }
    tracking = 1;
    return true;
}

// A drag that begins on an item starts once the finger leaves that item. The item is then dropped
// for the rest of the drag, so coming back to it neither highlights nor activates it.
void SlidingMenuGrid::TouchMoved(engine::Touch* touch, engine::Event*) {
    engine::MenuItem* item = GetItemWithinTouch(touch);
    if (item != selectedItem) {
        if (selectedItem && selectedItem->isEnabled()) selectedItem->unselected();
        tracking = 0;
        selectedItem = nullptr;
    } else if (item) {
        return;  // the grid stands still while the finger stays on its item
    }
    touchStop = viewLocation(touch);
    // Positive means the layer moves right or up. A finger going from 500 to 420 gives -80
    // horizontally but +80 vertically, because view y runs downwards; both lead to the next page.
    moveOffset = verticalPaging ? touchOrigin.y - touchStop.y : touchStop.x - touchOrigin.x;
    if (moving) {
        stopActionByTag(kSnapTag);  // the finger, not a snap still under way, places the grid
        setPosition(GetPositionOfCurrentPageWithOffset(moveOffset));
    } else {
        // The first move only arms the drag, and the layer follows from the next one. moveOffset
        // is already set, so a flick with a single move can still turn the page.
        moving = true;
    }
}

void SlidingMenuGrid::TouchEnded(engine::Touch*, engine::Event*) {
    if (moving) {
        moving = false;
        if (pageCount >= 2 && std::fabs(moveOffset) > swipeDeadZone) {
            const bool forward = verticalPaging ? moveOffset > 0.f : moveOffset <= 0.f;
            if (forward) {
                // On the last page, as on the first one below, currentPage stays as it is, and the
                // call after this brings the dragged layer back.
                if (currentPage + 1 < pageCount) ++currentPage;
            } else if (currentPage > 0) {
                --currentPage;
            }
            moveToCurrentPage();
        } else {
            if (pageCount >= 1) moveToCurrentPage();
            if (selectedItem) {
                selectedItem->unselected();
                selectedItem->activate();
            }
        }
    } else if (selectedItem && selectedItem->isEnabled()) {
        // The highlight is taken off before the callback runs, so the callback finds the item in
        // its normal state.
        selectedItem->unselected();
        selectedItem->activate();
    }
    tracking = 0;
}

void SlidingMenuGrid::TouchCancelled(engine::Touch*, engine::Event*) {
    if (selectedItem) {
        selectedItem->unselected();
        selectedItem = nullptr;
    }
    tracking = 0;
}

// ---- cells ------------------------------------------------------------------------------------

SlidingMenuCell* SlidingMenuCell::create(engine::Node* normal, engine::Node* selectedImage, engine::Node* disabled,
                                         Callback callback) {
    auto* cell = new SlidingMenuCell();
    return engine::makeAutoreleased(cell, cell->initWithNormalSprite(normal, selectedImage, disabled, std::move(callback)));
}

SlidingMenuCell* SlidingMenuCell::create(int index, engine::Node* base, engine::Node* star1, engine::Node* star2,
                                         engine::Node* star3, engine::Node* label, Callback callback) {
    if (!base) return nullptr;
    // Parts that already have a parent are left where they are; the others join the base and so
    // move with it as one picture.
    for (engine::Node* part : {star1, star2, star3, label})
        if (part && !part->getParent()) base->addChild(part);
    SlidingMenuCell* cell = create(base, nullptr, nullptr, std::move(callback));
    if (cell) cell->index = index;
    return cell;
}
