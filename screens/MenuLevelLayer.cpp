/*
 * Builds a paged grid of level cells from the current world's progress and puts it on a screen
 * with labels, page dots and a back button. SMLevel::setup() reads the catalogue, the saved
 * records and the layout configuration, then makes one cell per level and titles the pages by
 * group. A tap goes from the cell to onSelectedCB(), which passes the level index to the layer
 * through onSelected or onLocked. From there the layer either stores the level and switches to the
 * game scene or shows which level to solve first. The hint, the dots and the locked note share
 * their state through showPage().
 */
#include "screens/MenuLevelLayer.h"

#include <algorithm>
#include <cstdint>

#include "config/Cache.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"
#include "platform/Sound.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "screens/GameLayer.h"
#include "screens/MenuWorldLayer.h"
#include "screens/ScreenSupport.h"
#include "uikit/Actions.h"
#include "uikit/NButton.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"
#include "uikit/UiHost.h"

namespace {

XmlSetting* xml() { return XmlSetting::getInstance(); }

/// A new sprite showing the texture of `tmpl` (an empty sprite when there is no template).
engine::Sprite* spriteLike(engine::Sprite* tmpl) {
    engine::Sprite* s = tmpl && tmpl->getTexture() ? engine::Sprite::createWithTexture(tmpl->getTexture())
                                                   : engine::Sprite::create();
    // Position and anchor come along so that a copied star lands on the same spot in its cell as
    // the template has in the done picture.
    if (s && tmpl) {
        s->setPosition(tmpl->getPosition());
        s->setAnchorPoint(tmpl->getAnchorPoint());
    }
    return s;
}

/// A new left-aligned label of `text` in the font (and colour) of `tmpl`; null without a template.
engine::Label* labelLike(engine::Label* tmpl, const std::string& text) {
    if (!tmpl) return nullptr;
    engine::Label* label = engine::Label::createWithTTF(tmpl->getTTFConfig(), text, engine::TextHAlignment::LEFT);
    if (label) label->setTextColor(tmpl->getTextColor());
    return label;
}

}  // namespace

// ---- the grid ---------------------------------------------------------------------------------

SMLevel* SMLevel::setup() {
    LvlWorld* world = Level::getInstance()->getWL("");
    if (!world) return nullptr;
    // The start level, the lock tests and the records below are all read from the world, so its
    // progress is loaded first.
    world->loadProgress();
    int start = Level::getInstance()->getCurrentLevel();
    if (start < 0) start = world->getCurrent();

    // Held by a plain pointer until initWithMenu() has succeeded: the failure path deletes it, the
    // success path autoreleases it. Doing both would free it twice.
    auto* grid = new SMLevel();
    engine::Menu* menu = engine::Menu::create();
    const int total = world->getTotal();
    XmlNode* cellNode = xml()->getNode(nullptr, "config.ui.menu_level.cell");
    XmlNode* entry = world->getNode();
    const std::vector<int> shape = Util::parseInt(xml()->getVal(entry, "levels.rowxcol", ""));
    // Both figures must be positive; a catalogue entry without them shows one page of one cell
    // per level rather than dividing by zero. Their product is taken wide: two figures as large
    // as 65536 overflow an int (and made it zero).
    const int a = shape.size() >= 2 && shape[0] > 0 ? shape[0] : 1;
    const int b = shape.size() >= 2 && shape[1] > 0 ? shape[1] : 1;
    const int64_t n = static_cast<int64_t>(a) * b;
    // Zero-based here, while initWithMenu() is given startPage + 1. With 5 x 5 cells, level index
    // 30 gives 30 / 25 = 1 and the grid is told page 2.
    const int startPage = static_cast<int>(start / n);
    const std::vector<LevelGroup> groups = world->getGroups();

    // Templates: never shown; the cells copy their textures, positions and fonts.
    engine::RefPtr<NSprite> lockT(NSprite::create(xml()->getVal(cellNode, "src_lock", "")));
    engine::RefPtr<NSprite> enableT(NSprite::create(xml()->getVal(cellNode, "src_enable", "")));
    engine::RefPtr<NSprite> doneT(NSprite::create(xml()->getVal(cellNode, "src_done", "")));
    NSprite* starT[3] = {nullptr, nullptr, nullptr};
    engine::Label* numberT = nullptr;
    engine::Label* titleT = nullptr;
    // The star, number and title templates are all read against the done picture. Without it they
    // stay null, and the cells then carry no numbers and the pages no titles.
    if (doneT) {
        for (int k = 0; k < 3; ++k)
            starT[k] = UI::parseSpt(xml()->getNode(cellNode, "item.star_" + std::to_string(k + 1)), doneT.get(), nullptr);
        numberT = UI::parseLbl(xml()->getNode(cellNode, "item.labels.lbl_title"), doneT.get(), nullptr);
        titleT = UI::parseLbl(xml()->getNode(nullptr, "config.ui.menu_level.sld_lbl_title"), doneT.get(), nullptr);
    }

    // The cells hold a plain pointer to the grid, so this callback must not run once the grid is
    // gone.
    auto callback = [grid](engine::Ref* item) { grid->onSelectedCB(item); };
    auto numberLabel = [&](int c) {
        engine::Label* label = labelLike(numberT, std::to_string(c));
        if (label && numberT) label->setPosition(numberT->getPosition());
        return label;
    };
    // Makes a cell without stars. It does not know its level, so the loop below has to set the
    // index afterwards.
    auto plainCell = [&](NSprite* tmpl, engine::Label* label) -> SlidingMenuCell* {
        engine::Sprite* base = spriteLike(tmpl);
        if (!base) return nullptr;
        if (label) base->addChild(label);
        return SlidingMenuCell::create(base, nullptr, nullptr, callback);
    };

    int c = 0;
    // The first group starts with the count itself, so the search for the next group begins at 1.
    size_t g = 1;
    if (menu) {
        for (int i = 0; i < total; ++i) {
            ++c;
            engine::Label* label = numberLabel(c);
            SlidingMenuCell* cell = nullptr;
            const auto record = world->getProgress().find(i);
            // The lock is tested before the record, so a locked level looks locked even if it has
            // one.
            if (world->isLocked(i)) {
                cell = plainCell(lockT.get(), label);
            } else if (record != world->getProgress().end()) {
                const std::vector<int> values = Util::parseInt(record->second);
                // A record with fewer than three figures still counts as solved but has no star
                // figure to read, so the cell shows the done picture alone.
                if (values.size() < 3) {
                    cell = plainCell(doneT.get(), label);
                } else {
                    const int stars = values[2];
                    engine::Sprite* base = spriteLike(doneT.get());
                    engine::Sprite* star[3] = {nullptr, nullptr, nullptr};
                    // A figure of 2 fills star[0] and star[1] and leaves star[2] null.
                    for (int k = 0; k < 3; ++k)
                        if (stars >= k + 1 && starT[k]) star[k] = spriteLike(starT[k]);
                    if (base) cell = SlidingMenuCell::create(i, base, star[0], star[1], star[2], label, callback);
                }
            } else {
                cell = plainCell(enableT.get(), label);
            }
            if (cell) {
                // onSelectedCB() identifies the level by this index; the printed number will not
                // do, since it restarts with the groups.
                cell->index = i;
                menu->addChild(cell, 1, cell->getTag());
            }
            // Numbering restarts where a group begins on a page boundary.
            if (c < total && c % n == 0 && g < groups.size() && groups[g].first == i + 1) {
                // With 25 cells a page and a second group starting at index 50, c is 50 at i = 49
                // and drops to 0, so index 50 is numbered 1. This relies on groups starting on
                // page boundaries: g moves on only when one matches.
                c = 0;
                ++g;
            }
        }
    }

    // The cells and their spacing are in design units, scaled like every laid-out element. Pages
    // lie a whole window apart, so the page on show is centred with none of its neighbours'
    // columns at its edges (the grid's own step, 0.95 of the window less the inset, would leave
    // them in view on every frame wider than about 480 units).
    const engine::Size win = Linker::getWinSize();
    const float F = UiHost::scale();
    const engine::Vec2 pitch = Util::parseQuickVec2(xml()->getVal(cellNode, "padd", ""), 0) * F;
    if (menu)
        for (engine::Node* cell : menu->getChildren()) cell->setScale(F);
    // The inset cancels the grid's 0.95 factor. With both widths at 640 it is 608 - 640 = -32, and
    // the step becomes 608 + 32 = 640. Rounding down can only widen the step, by less than one
    // unit.
    const int inset = static_cast<int>(std::floor(engine::Runtime::getInstance()->getWinSize().width * 0.95f - win.width));
    if (!grid->initWithMenu(menu, a, b, engine::Vec2(win.width * 0.5f, win.height * 0.5f), pitch, startPage + 1,
                            inset, false)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();

    std::string title;
    size_t h = 0;
    // The title carries over to pages where no group begins. With 25 cells a page and groups at 0
    // and 50, pages 0 and 1 take the first title and page 2 the second. Page labels are numbered
    // from 1, hence j + 1.
    for (int j = 0; j < grid->getPageCount(); ++j) {
        if (h < groups.size() && groups[h].first == n * j) {
            title = groups[h].title();
            ++h;
        }
        engine::Label* label = labelLike(titleT, title);
        if (label) label->setScale(F);
        grid->setPageLabel(j + 1, label, true);
    }
    return grid;
}

void SMLevel::onSelectedCB(engine::Ref* item) {
    auto* cell = dynamic_cast<SlidingMenuCell*>(item);
    if (!cell) return;
    LvlWorld* world = Level::getInstance()->getWL("");
    // The lock is looked up at the moment of the tap. Without a world nothing counts as locked and
    // the tap goes on to onSelected.
    if (world && world->isLocked(cell->index)) {
        // A locked level does not open: the cell answers with a click and a short shake.
        Sound::play(NButton::kClickSound);
        // A shake is built around the cell's present position, so a second one started midway
        // would take a displaced spot as its centre. Taps during a shake therefore start no new
        // one.
        if (!cell->getActionByTag(kShakeTag)) {
            const float reach = kShakeAmplitude * UiHost::scale();
            engine::Action* shake = Actions::shake(cell->getPosition(), reach, kShakeDuration);
            shake->setTag(kShakeTag);
            cell->runAction(shake);
        }
        // Runs even when the shake was skipped, so a repeated tap still renews the note.
        if (onLocked) onLocked(cell->index);
        return;
    }
    if (onSelected) onSelected(cell->index);
}

// ---- the screen -------------------------------------------------------------------------------

engine::Scene* MenuLevelLayer::createScene(const std::string& /*world*/, int /*level*/) {
    return screens::makeScene(MenuLevelLayer::create(), "menu_level");
}

MenuLevelLayer* MenuLevelLayer::create() {
    auto* layer = new MenuLevelLayer();
    return engine::makeAutoreleased(layer, layer->init());
}

bool MenuLevelLayer::init() { return NLayer::init(); }

MenuLevelLayer::~MenuLevelLayer() {
    // These point at children that releaseScreen() removes. They are cleared first so that a
    // showPage() call during the removal finds null rather than a dying node.
    grid = nullptr;
    hint = locked = nullptr;
    dots = nullptr;
    screens::releaseScreen(this);
}

void MenuLevelLayer::onEnterTransitionDidFinish() {
    NLayer::onEnterTransitionDidFinish();

    if (NButton* back = UI::parseBtn("btn_back", this)) {
        back->clickCB = [](engine::Touch*, engine::Event*) {
            screens::setPendingScene([] { return MenuWorldLayer::createScene(""); });
            screens::runPendingScene();
        };
    }
    UI::parseSpt("background", this);

    grid = SMLevel::setup();
    if (grid) {
        // The handlers are in place before the grid joins the layer, and they capture the layer
        // itself, which owns the grid as its child.
        grid->onSelected = [this](int index) { onItemSelected(index); };
        grid->onLocked = [this](int index) { explainLocked(index); };
        grid->onPageChanged = [this](int page) { showPage(page); };
        addChild(grid);
    }
    UI::processLbls(xml()->getNode(nullptr, "config.ui.menu_level"), this, this);
    hint = dynamic_cast<engine::Label*>(getChildByName("lbl_hint"));
    locked = dynamic_cast<engine::Label*>(getChildByName("lbl_locked"));
    // Hidden before the first showPage(), which keeps the swipe hint away while this note is
    // visible.
    if (locked) locked->setVisible(false);
    addPageDots();
    // Called by hand once the labels and dots exist, to set the hint and the current dot for the
    // opening page.
    if (grid) showPage(grid->getCurrentPage());

    if (auto* header = dynamic_cast<engine::Label*>(getChildByName("lbl_header"))) {
        LvlWorld* world = Level::getInstance()->getWL("");
        // The cache entry is written only when the layout has a header label; without a world it
        // is an empty name.
        Cache::getInstance()->add("current_world", world ? xml()->getVal(world->getNode(), "name", "") : "");
        header->setString(Cache::getInstance()->get("current_world"));
    }
}

void MenuLevelLayer::addPageDots() {
    XmlNode* config = xml()->getNode(nullptr, "config.ui.menu_level.page_dots", "");
    // A single page needs no dots, and dots then stays null, which showPage() allows for.
    if (!grid || grid->getPageCount() < 2 || !config) return;
    const float gap = Util::parseQuickFloat(xml()->getVal(config, "gap", ""), 0.f, 0);
    const std::string src = xml()->getVal(config, "src", "");
    const int pages = grid->getPageCount();
    engine::Node* row = engine::Node::create();
    row->setName("page_dots");
    row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // One slot of width gap per page: with a gap of 20 and 3 pages the row is 60 wide and the dots
    // sit at 10, 30 and 50. A dot whose picture fails leaves its slot empty without moving the
    // others.
    row->setContentSize(engine::Size(gap * float(pages), gap));
    for (int p = 0; p < pages; ++p) {
        if (engine::Sprite* dot = engine::Sprite::create(src)) {
            dot->setPosition(engine::Vec2(gap * (float(p) + 0.5f), gap * 0.5f));
            row->addChild(dot);
        }
    }
    // Drawn above the plain dots; it gets its position from showPage().
    if (engine::Sprite* current = engine::Sprite::create(xml()->getVal(config, "src_current", ""))) {
        current->setName("current");
        row->addChild(current, 1);
    }
    row->setScale(Linker::getInstance()->uiScale);
    UI::parseZIndex(row, config);
    UI::parsePosition(row, xml()->getNode(config, "position", ""), float(paddingTop), float(paddingRight),
                      float(paddingBottom), float(paddingLeft));
    addChild(row);
    dots = row;
}

void MenuLevelLayer::showPage(int page) {
    const int pages = grid ? grid->getPageCount() : 0;
    // The page counts from 0. Of 3 pages, page 1 shows the hint (2 < 3) and page 2 hides it.
    if (hint) hint->setVisible(page + 1 < pages && !(locked && locked->isVisible()));
    if (engine::Node* current = dots ? dots->getChildByName("current") : nullptr) {
        // Recovers the gap from the row's width, so the marker uses the same slots as
        // addPageDots(): 60 / 3 = 20 puts page 2 at 50.
        const float step = dots->getContentSize().width / float(std::max(1, pages));
        current->setPosition(engine::Vec2(step * (float(page) + 0.5f), dots->getContentSize().height * 0.5f));
    }
}

std::string MenuLevelLayer::lockedText(LvlWorld* world, int index) {
    if (!world) return "";
    world->loadProgress();
    // Counts up from level 0 to the first one without a record, going no further than the tapped
    // level.
    int first = 0;
    while (first < index && world->getProgress().count(first)) ++first;
    // The number its cell shows is counted within its group, as is the tapped one's.
    const std::vector<LevelGroup> groups = world->getGroups();
    const LevelGroup* firstGroup = nullptr;
    const LevelGroup* tappedGroup = nullptr;
    // The last group starting at or before a level wins, so the groups must be in ascending order
    // of their first level.
    for (const LevelGroup& g : groups) {
        if (g.first <= first) firstGroup = &g;
        if (g.first <= index) tappedGroup = &g;
    }
    // With groups at 0 and 50 and levels 0 to 5 solved, first is 6 and the number 7. Tapping index
    // 9 names no group, while tapping index 55 adds the first group's title.
    const int number = first - (firstGroup ? firstGroup->first : 0) + 1;
    const std::string group = firstGroup && firstGroup != tappedGroup ? firstGroup->title() + " " : "";
    return "Solve " + group + "level " + std::to_string(number) + " first";
}

void MenuLevelLayer::explainLocked(int index) {
    if (!locked) return;
    // Drops the timer of an earlier tap, which would otherwise hide the new text too soon.
    locked->stopAllActions();
    locked->setString(lockedText(Level::getInstance()->getWL(""), index));
    locked->setVisible(true);
    if (hint) hint->setVisible(false);
    // The note is hidden before showPage() runs, because showPage() brings the hint back only when
    // the note is not visible.
    engine::CallFunc* restore = engine::CallFunc::create([this] {
        locked->setVisible(false);
        if (grid) showPage(grid->getCurrentPage());
    });
    locked->runAction(engine::Sequence::create({engine::DelayTime::create(kLockedShown), restore}));
}

void MenuLevelLayer::onItemSelected(int index) {
    // The game scene takes no level argument, so the choice has to be stored in Level before the
    // scene is made.
    Level::getInstance()->setCurrentLevel(index);
    screens::setPendingScene([] { return GameLayer::createScene(); });
    screens::runPendingScene();
}
