#pragma once
/// A swipeable, paged grid of menu items. The items of a menu are laid out in pages of `cols`
/// by `rows`, pages side by side (or stacked, with vertical paging); a drag moves the whole grid
/// with the finger, and on release the grid snaps (0.3 s) to its page, or to the next or
/// previous page when the drag was longer than the dead zone (10 points). A tap that does not
/// turn into a drag activates the item under the finger. Each page may carry a title label.
///
/// The grid claims every touch offered to it (a swallowing listener at scene-graph priority),
/// so controls that must stay usable are drawn above it.
#include <functional>
#include <vector>

#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Touch.h"

class SlidingMenuGrid : public engine::Layer {
public:
    /// A grid over `menu` (see initWithMenu), autoreleased; null when set-up fails.
    static SlidingMenuGrid* createWithMenu(engine::Menu* menu, int cols, int rows, const engine::Vec2& position,
                                           const engine::Vec2& pitch, int page, int inset, bool vertical);
    /// Puts `items` into a new menu (local z-order 1, each with its own tag) and calls
    /// createWithMenu.
    static SlidingMenuGrid* createWithArray(const std::vector<engine::MenuItem*>& items, int cols, int rows,
                                            const engine::Vec2& position, const engine::Vec2& pitch, int page,
                                            int inset, bool vertical);
    /// A new menu holding `items` (local z-order 1, their own tags), autoreleased.
    static engine::Menu* arrayToMenu(const std::vector<engine::MenuItem*>& items);

    /// Layer initialisation, then page size = the engine's window size (design points).
    bool init() override;
    /// Sets the grid up: `position` is the centre of each page's block of items (x from the page's
    /// left edge, y from its top edge downwards), `pitch` the distance between neighbouring item
    /// centres, `page` the 1-based page shown first, `inset` (points) shortens the page step.
    /// Returns false only when the layer cannot be initialised.
    bool initWithMenu(engine::Menu* menu, int cols, int rows, const engine::Vec2& position,
                      const engine::Vec2& pitch, int page, int inset, bool vertical);
    /// The engine's exit handling, then removal of every touch listener of this node.
    void onExit() override;

    /// Places the menu's items row by row in pages side by side and counts the pages.
    void buildGrid(int cols, int rows);
    /// The same with pages stacked downwards.
    void buildGridVertical(int cols, int rows);

    /// Touch handling; TouchBegan always claims the touch.
    virtual bool TouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void TouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void TouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void TouchCancelled(engine::Touch* touch, engine::Event* event);

    /// The first item of the menu (in child order) whose unscaled rectangle holds the touch.
    engine::MenuItem* GetItemWithinTouch(engine::Touch* touch) const;
    /// The grid position that shows the current page.
    engine::Vec2 GetPositionOfCurrentPage() const;
    /// The same with `offset` (points) added along the paging axis.
    engine::Vec2 GetPositionOfCurrentPageWithOffset(float offset) const;
    /// Slides the grid to the current page in animationFactor × 0.3 s.
    void moveToCurrentPage();
    /// Selects the 1-based page (≤ 0: the first; beyond the last: the last) and slides to it.
    void gotoPage(int page);
    /// Adds `label` (z-order 10) centred over (above = true) or under the block of the 1-based
    /// page; a null label is ignored.
    void setPageLabel(int page, engine::Node* label, bool above);

    float GetSwipeDeadZone() const { return swipeDeadZone; }
    void SetSwipeDeadZone(float deadZone) { swipeDeadZone = deadZone; }
    bool IsVerticallyPaged() const { return verticalPaging; }
    void SetVerticalPaging(bool vertical) { verticalPaging = vertical; }

    int getPageCount() const { return pageCount; }
    /// 0-based index of the page shown.
    int getCurrentPage() const { return currentPage; }
    engine::Menu* getMenu() const { return menu; }
    /// Distance from one page to the next (width for horizontal paging, height for vertical).
    engine::Size getPageSize() const { return pageSize; }
    bool isMoving() const { return moving; }
    bool isTracking() const { return tracking != 0; }
    engine::MenuItem* getSelectedItem() const { return selectedItem; }

    /// Seconds of a snap to a page (times animationFactor).
    static constexpr float kSnapDuration = 0.3f;
    /// Called with the 0-based page whenever the grid sets off for a page (a swipe, a tap's
    /// snap back, gotoPage), so what shows the page on show can follow it.
    std::function<void(int page)> onPageChanged;

protected:
    SlidingMenuGrid() = default;
    /// The touch location with y growing downwards from the top of the window (design points).
    engine::Vec2 viewLocation(engine::Touch* touch) const;
    /// What buildGrid and buildGridVertical share: the item positions and the page count.
    void layOutPages(int cols, int rows, bool vertical);

    int tracking = 0;
    engine::MenuItem* selectedItem = nullptr;
    engine::Vec2 pitch;
    engine::Vec2 position;
    engine::Vec2 touchOrigin;
    engine::Vec2 touchStop;
    engine::Size pageSize;
    int pageCount = 0;
    int currentPage = 0;
    bool moving = false;
    bool verticalPaging = false;
    float moveOffset = 0.f;
    float swipeDeadZone = 10.f;
    float animationFactor = 1.f;
    int rows = 0;
    engine::Menu* menu = nullptr;
};

/// An image item of the grid that carries the integer it stands for (the level grid: the 0-based
/// level index).
class SlidingMenuCell : public engine::MenuItemSprite {
public:
    /// An item with the given images (selected and disabled may be null) and callback,
    /// autoreleased; index 0.
    static SlidingMenuCell* create(engine::Node* normal, engine::Node* selectedImage, engine::Node* disabled,
                                   Callback callback);
    /// Adds each non-null star and the label to `base` (in that order), then makes `base` the
    /// item's only image and sets `index`.
    static SlidingMenuCell* create(int index, engine::Node* base, engine::Node* star1, engine::Node* star2,
                                   engine::Node* star3, engine::Node* label, Callback callback);
    ~SlidingMenuCell() override = default;
    int index = 0;

protected:
    SlidingMenuCell() = default;
};
