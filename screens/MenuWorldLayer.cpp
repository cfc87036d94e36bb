/*
 * Builds a screen that lists the catalogue's worlds as touchable cells and turns a touch into the
 * opening of that world's levels. Once the transition has ended, the screen creates a table layer,
 * which maps indices to worlds, sizes cells and list from the configuration, and then loads the
 * table. The table asks back for cells by index; they are built on first request from one shared
 * template. A touch travels from the table into the selection state, through the onSelected
 * callback to the screen, and from there into Level and the pending scene.
 */
#include "screens/MenuWorldLayer.h"

#include <algorithm>
#include <cmath>

#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"
#include "platform/NativeBridge.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "screens/HomeLayer.h"
#include "screens/MenuLevelLayer.h"
#include "screens/ScreenSupport.h"
#include "uikit/NButton.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"
#include "uikit/UiHost.h"

namespace {

XmlSetting* xml() { return XmlSetting::getInstance(); }

/// Sets the text of the template entry `path` under `item` when that entry exists.
void fillTemplate(XmlNode* item, const std::string& path, const std::string& text) {
    if (XmlNode* entry = xml()->getNode(item, path)) entry->value = text;
}

/// `key` of `node` as a number, or nothing.
bool numberAt(XmlNode* node, const std::string& key, float& out) {
    XmlNode* child = node ? node->getChild(key) : nullptr;
    return child && Util::strToFloat(out, child->value.c_str());
}

}  // namespace

// ---- the cell ---------------------------------------------------------------------------------

CustomCell* CustomCell::create() {
    auto* cell = new CustomCell();
    return engine::makeAutoreleased(cell, cell->init());
}

// Writes the world's texts into the template first, then builds labels and icon from it on the
// picture. A template without "item" still yields the picture.
void CustomCell::setup(LvlWorld* world, XmlNode* cellTemplate, float width, float height) {
    if (!world || !cellTemplate) return;
    XmlNode* item = cellTemplate->getChild("item");
    if (item) {
        // Every cell writes the shared template just before building its own labels from it.
        fillTemplate(item, "labels.lbl_title.text", xml()->getVal(world->getNode(), "name", ""));
        fillTemplate(item, "labels.lbl_desc.text", xml()->getVal(world->getNode(), "desc", ""));
        fillTemplate(item, "labels.lbl_progress.text",
                     std::to_string(world->getCompleted()) + "/" + std::to_string(world->getTotal()));
        // Something is written even when the world names no icon. Skipping the write would leave
        // the previous cell's icon in the shared template and show it here.
        const std::string icon = xml()->getVal(world->getNode(), "icon", "");
        fillTemplate(item, "spt_icon.src", icon.empty() ? xml()->getVal(item, "spt_icon.fallback", "") : icon);
    }
    // A missing cell picture leaves an empty sprite in its place, so the labels still show.
    const std::string src = xml()->getVal(cellTemplate, "src", "");
    engine::Sprite* body = NSprite::create(src);
    if (!body) body = engine::Sprite::create();
    // The table's scale carries the layout scale factor, so the cell is in design units.
    body->setPosition(engine::Vec2(width * 0.5f, height * 0.5f));
    addChild(body);
    if (item) {
        UI::processLbls(item, body, nullptr);
        // The pack's own icon, in the well of the cell's picture (a pack without one shows the well).
        UI::parseSpt(xml()->getNode(item, "spt_icon"), body, nullptr);
    }
}

// ---- the table layer --------------------------------------------------------------------------

MenuWorldTableView* MenuWorldTableView::create() {
    auto* view = new MenuWorldTableView();
    return engine::makeAutoreleased(view, view->init());
}

bool MenuWorldTableView::init() {
    if (!engine::Layer::init()) return false;
    setup(xml()->getNode(nullptr, "config.ui.menu_world.table_world"));
    return true;
}

MenuWorldTableView::~MenuWorldTableView() = default;

LvlWorld* MenuWorldTableView::getElem(int index) const {
    auto it = worlds_.find(index);
    return it == worlds_.end() ? nullptr : it->second;
}

// Null is an ordinary answer: cells are built on demand, and tableCellTouched() asks for index -1
// while nothing is selected.
CustomCell* MenuWorldTableView::getCellElem(int index) const {
    auto it = cells_.find(index);
    return it == cells_.end() ? nullptr : it->second.get();
}

// The world map, the count and the cell size are set before the table exists, because the data
// source methods answer from them. A null node or a missing "area" ends the work early, without a
// table.
void MenuWorldTableView::setup(XmlNode* node) {
    vertical_ = xml()->getVal(node, "orientation", "") == "vertical";
    // The background and the table are placed by the layout rules, whose scale carries the
    // layout scale factor; so their sizes are in design units, and the window in them is the
    // window size over that factor.
    const float F = UiHost::scale();
    const engine::Size win(Linker::getWinSize().width / F, Linker::getWinSize().height / F);

    // Reverse catalogue order: the first world gets the highest index.
    Level* level = Level::getInstance();
    const std::vector<std::string>& slugs = level->getSlugs();
    worlds_.clear();
    worldCount_ = static_cast<int>(slugs.size());
    // With three slugs, i = 0 lands at index 2 and i = 2 at index 0, so the indices run from 0 to
    // worldCount_ - 1 without gaps.
    for (int i = 0; i < worldCount_; ++i) worlds_[worldCount_ - 1 - i] = level->getWL(slugs[size_t(i)]);
    if (!node) return;

    cellTemplate_ = node->getChild("cell");
    float v = 0.f;
    // The size is 100 unless the template gives a number, and a size set earlier is kept on a
    // later call. Without worlds it stays 0, and the test of cellHeight_ further down then avoids
    // a division by zero.
    if (cellWidth_ == 0.f && worldCount_ > 0) {
        cellWidth_ = 100.f;
        if (numberAt(cellTemplate_, "width", v)) cellWidth_ = v;
    }
    if (cellHeight_ == 0.f && worldCount_ > 0) {
        cellHeight_ = 100.f;
        if (numberAt(cellTemplate_, "height", v)) cellHeight_ = v;
    }

    NLayer* screen = Linker::getCurrentLayer();
    engine::Node* background = nullptr;
    if (XmlNode* bg = node->getChild("background")) {
        if (bg->containsKey("color")) {
            float rgba[4] = {1.f, 1.f, 1.f, 1.f};
            const std::vector<std::string> parts = Util::explode(xml()->getVal(bg, "color", ""), ',');
            for (size_t i = 0; i < 4 && i < parts.size(); ++i) Util::strToFloat(rgba[i], parts[i].c_str());
            float width = win.width, height = win.height;
            if (numberAt(bg, "width", v)) width = v;
            if (numberAt(bg, "height", v)) height = v;
            engine::DrawNode* rect = engine::DrawNode::create();
            const engine::Vec2 corners[4] = {{0.f, 0.f}, {width, 0.f}, {width, height}, {0.f, height}};
            const engine::Color4F colour(rgba[0], rgba[1], rgba[2], rgba[3]);
            rect->drawPolygon(corners, 4, colour, 0.f, colour);
            rect->setBlendFunc(engine::BlendFunc::AlphaNonPremultiplied);
            // This size is read back below as the "fill_parent" extent of the table area, so it
            // has to match the drawn rectangle.
            rect->setContentSize(engine::Size(width, height));
            background = rect;
        } else {
            // A picture that cannot be loaded leaves an empty sprite in its place.
            background = NSprite::create(xml()->getVal(bg, "src", ""));
            if (!background) background = engine::Sprite::create();
        }
        setName(node->name);
        background->setName("table_bg");
        addChild(background);
        UI::parseZIndex(background, bg);
        if (screen)
            UI::parsePosition(background, bg->getChild("position"), float(screen->paddingTop),
                              float(screen->paddingRight), float(screen->paddingBottom), float(screen->paddingLeft));
        else
            UI::parsePosition(background, bg->getChild("position"), 0.f, 0.f, 0.f, 0.f);
    }

    XmlNode* area = node->getChild("area");
    if (!area) return;
    // Resolves one side of the area: "fill_parent" takes the background's extent, or the window's
    // when there is no background; a number counts as design units; text that is not a number
    // falls back to the window.
    auto extent = [&](const char* key, float bgExtent, float winExtent) {
        const std::string text = xml()->getVal(area, key, "");
        float n = 0.f;
        if (text == "fill_parent") return background ? bgExtent : winExtent;
        if (Util::strToFloat(n, text.c_str())) return n;
        return winExtent;
    };
    const engine::Size bgSize = background ? background->getContentSize() : engine::Size();
    engine::Size size(extent("width", bgSize.width, win.width), extent("height", bgSize.height, win.height));
    // "fill_window": as tall as the window less the room "leave" keeps for the rest of the screen,
    // and no taller than every pack needs. Where the packs do not all fit, the list ends well
    // inside a pack (between 0.3 and 0.8 of it shows), so the cut pack shows that the list goes on.
    if (vertical_ && xml()->getVal(area, "height", "") == "fill_window" && cellHeight_ > 0.f) {
        const float leave = Util::parseQuickFloat(xml()->getVal(area, "leave", ""), 0.f, 0);
        // With cells 100 high, a window of 650 and a leave of 130, room is 5.2 rows; the rest of
        // 0.2 is under 0.3, so the list shrinks to 4.8 rows, or 480. A room of 5.5 stays as it is,
        // and 5.9 is cut to 5.8. The max() keeps room at 1 or more, so even a tiny window gives
        // 0.8 of a row.
        const float room = std::max(cellHeight_, win.height - leave) / cellHeight_;
        const float whole = std::floor(room), part = room - whole;
        const float rows = part < 0.3f ? whole - 0.2f : std::min(part, 0.8f) + whole;
        // The number of worlds caps the height: three worlds with 4.8 rows of room give 3 rows, or
        // 300, and no empty space below them.
        size.height = std::min(float(worldCount_), std::max(rows, 0.8f)) * cellHeight_;
    }

    table_ = engine::TableView::create(this, size);
    if (!table_) return;
    table_->setDirection(vertical_ ? engine::TableView::Direction::VERTICAL : engine::TableView::Direction::HORIZONTAL);
    table_->setDelegate(this);
    const bool inParent = xml()->getVal(area, "position.container", "") == "parent" && background;
    if (inParent)
        background->addChild(table_);
    else
        addChild(table_);
    // A table inside the background gets zero paddings, since the background was already placed
    // with them and adding them again would shift the table twice.
    if (screen && !inParent)
        UI::parsePosition(table_, area->getChild("position"), float(screen->paddingTop), float(screen->paddingRight),
                          float(screen->paddingBottom), float(screen->paddingLeft));
    else
        UI::parsePosition(table_, area->getChild("position"), 0.f, 0.f, 0.f, 0.f);
    UI::parseZIndex(table_, area);
    table_->reloadData();
}

long MenuWorldTableView::numberOfCellsInTableView(engine::TableView*) { return worldCount_; }

engine::Size MenuWorldTableView::cellSizeForTable(engine::TableView*) {
    return engine::Size(cellWidth_, cellHeight_);  // in the table's units (see setup)
}

engine::Size MenuWorldTableView::tableCellSizeForIndex(engine::TableView* table, long) {
    return cellSizeForTable(table);
}

// Hands out the same cell for an index once it is built, instead of reusing it for another world.
// The reference in cells_ keeps it alive while the table does not show it, and its tag carries the
// index to tableCellTouched().
engine::TableViewCell* MenuWorldTableView::tableCellAtIndex(engine::TableView*, long idx) {
    LvlWorld* world = getElem(int(idx));
    if (!world) return nullptr;
    CustomCell* cell = getCellElem(int(idx));
    if (!cell) {
        cell = CustomCell::create();
        if (!cell) return nullptr;
        cell->setup(world, cellTemplate_, cellWidth_, cellHeight_);
        cell->setTag(int(idx));
        cells_[int(idx)] = cell;
    }
    if (idx == selectedIndex_) cell->InAction();
    return cell;
}

// The old cell is switched off while selectedIndex_ still names it, then the index changes, and
// the callback runs last because the screen answers it by replacing the scene. A touch on the cell
// already selected returns at once, so the callback is not repeated.
void MenuWorldTableView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!cell || cell->getTag() == selectedIndex_) return;
    if (CustomCell* previous = getCellElem(selectedIndex_)) previous->OutAction();
    selectedIndex_ = cell->getTag();
    if (LvlWorld* world = getElem(selectedIndex_)) {
        if (CustomCell* chosen = getCellElem(selectedIndex_)) chosen->InAction();
        if (onSelected) onSelected(world->getSlug());
    }
}

// ---- the screen -------------------------------------------------------------------------------

engine::Scene* MenuWorldLayer::createScene(const std::string& argument) {
    MenuWorldLayer* layer = MenuWorldLayer::create();
    if (layer) layer->argument_ = argument;
    return screens::makeScene(layer, "menu_world");
}

MenuWorldLayer* MenuWorldLayer::create() {
    auto* layer = new MenuWorldLayer();
    return engine::makeAutoreleased(layer, layer->init());
}

bool MenuWorldLayer::init() { return NLayer::init(); }

MenuWorldLayer::~MenuWorldLayer() { screens::releaseScreen(this); }

// The contents are built here and not in init() because makeScene() sets uiName and calls setup()
// only after create() has returned, and the table layer is positioned with the current layer's
// paddings.
void MenuWorldLayer::onEnterTransitionDidFinish() {
    NLayer::onEnterTransitionDidFinish();

    if (NButton* back = UI::parseBtn("btn_back", this)) {
        back->clickCB = [](engine::Touch*, engine::Event*) {
            screens::setPendingScene([] { return HomeLayer::createScene(); });
            screens::runPendingScene();
        };
    }
    if (!screens::appsLink().empty()) {
        if (NButton* more = UI::parseBtn("btn_more", this))
            more->clickCB = [](engine::Touch*, engine::Event*) { NativeBridge::openUrl(screens::appsLink()); };
    }
    UI::parseSpt("background", this);

    tableView_ = MenuWorldTableView::create();
    if (tableView_) {
        // Assigned before the table layer is added, so a touch cannot find the callback empty.
        tableView_->onSelected = [this](const std::string& slug) { onItemSelected(slug); };
        addChild(tableView_);
    }
    UI::processLbls(xml()->getNode(nullptr, "config.ui.menu_world"), this, this);
}

// World and level are stored in Level first, because the factory reads them back from there when
// it runs instead of capturing the slug. The -1 means that no level is chosen yet.
void MenuWorldLayer::onItemSelected(const std::string& slug) {
    Level* level = Level::getInstance();
    level->setCurrentWorld(slug);
    level->setCurrentLevel(-1);
    screens::setPendingScene([] {
        Level* levels = Level::getInstance();
        return MenuLevelLayer::createScene(levels->getCurrentWorld(), levels->getCurrentLevel());
    });
    screens::runPendingScene();
}
