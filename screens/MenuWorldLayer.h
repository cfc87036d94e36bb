#pragma once
/// The world selection screen: every world of the catalogue in a scrolling table of cells
/// (title, description, "completed/total"), laid out from "config.ui.menu_world"; touching a
/// cell opens the level selection of that world, the back button returns home.
#include <functional>
#include <map>
#include <string>

#include "engine/TableView.h"
#include "uikit/NLayer.h"

class LvlWorld;
class XmlNode;
namespace engine {
class Scene;
}

/// One table cell: the cell picture with the world's labels on it. Selecting a cell changes only
/// its active flag, never what is drawn.
class CustomCell : public engine::TableViewCell {
public:
    /// A new, empty cell (autoreleased).
    static CustomCell* create();
    /// Fills the template's label texts with the world's name, description and "completed/total",
    /// then builds the cell picture (`cellTemplate.src`, centred in a cell of `width` × `height`
    /// design units; the table's scale carries the layout scale factor) with the template's
    /// labels on it.
    void setup(LvlWorld* world, XmlNode* cellTemplate, float width, float height);
    void InAction() { active_ = true; }
    void OutAction() { active_ = false; }
    bool isActive() const { return active_; }

protected:
    CustomCell() = default;

private:
    bool active_ = false;
};

/// The layer that owns the table and feeds it: worlds in reverse catalogue order (the first world
/// of the catalogue has the highest index, so a vertical table, filled bottom-up, shows it on top).
class MenuWorldTableView : public engine::Layer,
                           public engine::TableViewDataSource,
                           public engine::TableViewDelegate {
public:
    /// A table layer set up from "config.ui.menu_world.table_world" (autoreleased); null when the
    /// layer cannot be initialised.
    static MenuWorldTableView* create();
    bool init() override;
    /// Builds the table background and the table from `node` (the "table_world" configuration).
    void setup(XmlNode* node);

    long numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, long idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, long idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::TableView*) override {}
    void scrollViewDidZoom(engine::TableView*) override {}

    bool containsKey(int index) const { return worlds_.count(index) != 0; }
    /// The world shown at `index`, or null.
    LvlWorld* getElem(int index) const;
    bool containsCellKey(int index) const { return cells_.count(index) != 0; }
    /// The cell built for `index`, or null.
    CustomCell* getCellElem(int index) const;

    /// Called with the slug of the touched world.
    std::function<void(const std::string&)> onSelected;
    int getSelectedIndex() const { return selectedIndex_; }
    int getWorldCount() const { return worldCount_; }
    /// Unscaled cell size (design units).
    float getCellWidth() const { return cellWidth_; }
    float getCellHeight() const { return cellHeight_; }
    /// The table, or null when the configuration has no "area".
    engine::TableView* getTable() const { return table_; }
    ~MenuWorldTableView() override;

protected:
    MenuWorldTableView() = default;

private:
    int selectedIndex_ = -1;
    bool vertical_ = false;
    XmlNode* cellTemplate_ = nullptr;
    int worldCount_ = 0;
    std::map<int, LvlWorld*> worlds_;
    std::map<int, engine::RefPtr<CustomCell>> cells_;
    float cellWidth_ = 0.f;
    float cellHeight_ = 0.f;
    engine::TableView* table_ = nullptr;
};

class MenuWorldLayer : public NLayer {
public:
    /// A new scene (autoreleased) holding a world selection layer named "current_layer",
    /// configuration name "menu_world", paddings read; `argument` is kept but not used.
    static engine::Scene* createScene(const std::string& argument);
    static MenuWorldLayer* create();
    bool init() override;
    /// Stops the layer's actions, removes its children and empties the texture cache.
    ~MenuWorldLayer() override;
    /// Builds the back button, more apps (with a link), the background, the table and the labels.
    void onEnterTransitionDidFinish() override;
    /// Makes `slug` the current world (current level -1) and opens its level selection.
    void onItemSelected(const std::string& slug);
    const std::string& getArgument() const { return argument_; }
    /// The table layer, or null before the screen is built.
    MenuWorldTableView* getTableView() const { return tableView_; }

protected:
    MenuWorldLayer() = default;

private:
    std::string argument_;
    MenuWorldTableView* tableView_ = nullptr;
};
