#pragma once
/// The level selection screen: the levels of the current world in a paged grid of numbered
/// cells (locked, open, or solved with its stars), numbered within their groups, each page titled
/// with its group ("5x5"). Laid out from "config.ui.menu_level"; tapping a cell plays that level
/// unless it is locked.
#include <functional>
#include <string>

#include "screens/SlidingMenuGrid.h"
#include "uikit/NLayer.h"

class LvlWorld;
namespace engine {
class Label;
class Scene;
}

/// The level grid of the current world.
class SMLevel : public SlidingMenuGrid {
public:
    /// Builds the grid of the current world (`Level::getWL("")`), opened on the page of the start
    /// level (the current level, or the world's current level when it is negative); autoreleased;
    /// null when there is no current world or the grid cannot be set up.
    static SMLevel* setup();
    /// The callback of every cell: calls onSelected with the cell's index, unless the level is
    /// locked: then the cell clicks and shakes, and nothing opens.
    void onSelectedCB(engine::Ref* item);
    /// The shake of a locked cell: its action tag, sideways reach (design units) and length
    /// (seconds).
    static constexpr int kShakeTag = 66;
    static constexpr float kShakeAmplitude = 9.f;
    static constexpr float kShakeDuration = 0.3f;
    /// Called with the 0-based level index of a tapped cell.
    std::function<void(int)> onSelected;
    /// Called with the 0-based level index of a tapped locked cell (after its click and shake).
    std::function<void(int)> onLocked;
    ~SMLevel() override = default;

protected:
    SMLevel() = default;
};

class MenuLevelLayer : public NLayer {
public:
    /// A new scene (autoreleased) holding a level selection layer named "current_layer",
    /// configuration name "menu_level", paddings read. The arguments are accepted but the screen
    /// always shows Level's current world and level.
    static engine::Scene* createScene(const std::string& world, int level);
    static MenuLevelLayer* create();
    bool init() override;
    /// Stops the layer's actions, removes its children and empties the texture cache.
    ~MenuLevelLayer() override;
    /// Builds the back button, the background, the grid and the labels (the header shows the
    /// world's name).
    void onEnterTransitionDidFinish() override;
    /// Makes `index` the current level and opens the game screen.
    void onItemSelected(int index);
    /// Says on "lbl_locked" for kLockedShown s which level opens the locked level `index`.
    void explainLocked(int index);
    /// What a tap on the locked level `index` of `world` says: the first unsolved level before it
    /// is to be solved first, named by the number its cell shows ("Solve level 7 first"), with its
    /// group when that is not the tapped level's ("Solve 7x7 level 60 first").
    static std::string lockedText(LvlWorld* world, int index);
    /// The page dots ("page_dots": one per page, "current" over the page on show) and the swipe
    /// hint, shown only while a page follows the one on show, follow the grid's page.
    void showPage(int page);
    static constexpr float kLockedShown = 2.f;
    /// The level grid (a child of the layer), or null before the screen is built.
    SMLevel* grid = nullptr;

protected:
    MenuLevelLayer() = default;

private:
    void addPageDots();
    engine::Label* hint = nullptr;    ///< "lbl_hint", or null
    engine::Label* locked = nullptr;  ///< "lbl_locked", or null
    engine::Node* dots = nullptr;     ///< "page_dots", or null with fewer than two pages
};
