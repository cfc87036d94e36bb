#include "screens/MenuLevelLayer.h"

#include <cstdint>

#include "config/Cache.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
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
    world->loadProgress();
    int start = Level::getInstance()->getCurrentLevel();
    if (start < 0) start = world->getCurrent();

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
    const int startPage = static_cast<int>(start / n);
    const std::vector<LevelGroup> groups = world->getGroups();

    // Templates: never shown; the cells copy their textures, positions and fonts.
    engine::RefPtr<NSprite> lockT(NSprite::create(xml()->getVal(cellNode, "src_lock", "")));
    engine::RefPtr<NSprite> enableT(NSprite::create(xml()->getVal(cellNode, "src_enable", "")));
    engine::RefPtr<NSprite> doneT(NSprite::create(xml()->getVal(cellNode, "src_done", "")));
    NSprite* starT[3] = {nullptr, nullptr, nullptr};
    engine::Label* numberT = nullptr;
    engine::Label* titleT = nullptr;
    if (doneT) {
        for (int k = 0; k < 3; ++k)
            starT[k] = UI::parseSpt(xml()->getNode(cellNode, "item.star_" + std::to_string(k + 1)), doneT.get(), nullptr);
        numberT = UI::parseLbl(xml()->getNode(cellNode, "item.labels.lbl_title"), doneT.get(), nullptr);
        titleT = UI::parseLbl(xml()->getNode(nullptr, "config.ui.menu_level.sld_lbl_title"), doneT.get(), nullptr);
    }

    auto callback = [grid](engine::Ref* item) { grid->onSelectedCB(item); };
    auto numberLabel = [&](int c) {
        engine::Label* label = labelLike(numberT, std::to_string(c));
        if (label && numberT) label->setPosition(numberT->getPosition());
        return label;
    };
    auto plainCell = [&](NSprite* tmpl, engine::Label* label) -> SlidingMenuCell* {
        engine::Sprite* base = spriteLike(tmpl);
        if (!base) return nullptr;
        if (label) base->addChild(label);
        return SlidingMenuCell::create(base, nullptr, nullptr, callback);
    };

    int c = 0;
    size_t g = 1;
    if (menu) {
        for (int i = 0; i < total; ++i) {
            ++c;
            engine::Label* label = numberLabel(c);
            SlidingMenuCell* cell = nullptr;
            const auto record = world->getProgress().find(i);
            if (world->isLocked(i)) {
                cell = plainCell(lockT.get(), label);
            } else if (record != world->getProgress().end()) {
                const std::vector<int> values = Util::parseInt(record->second);
                if (values.size() < 3) {
                    cell = plainCell(doneT.get(), label);
                } else {
                    const int stars = values[2];
                    engine::Sprite* base = spriteLike(doneT.get());
                    engine::Sprite* star[3] = {nullptr, nullptr, nullptr};
                    for (int k = 0; k < 3; ++k)
                        if (stars >= k + 1 && starT[k]) star[k] = spriteLike(starT[k]);
                    if (base) cell = SlidingMenuCell::create(i, base, star[0], star[1], star[2], label, callback);
                }
            } else {
                cell = plainCell(enableT.get(), label);
            }
            if (cell) {
                cell->index = i;
                menu->addChild(cell, 1, cell->getTag());
            }
            // Numbering restarts where a group begins on a page boundary.
            if (c < total && c % n == 0 && g < groups.size() && groups[g].first == i + 1) {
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
    const int inset = static_cast<int>(std::floor(engine::Runtime::getInstance()->getWinSize().width * 0.95f - win.width));
    if (!grid->initWithMenu(menu, a, b, engine::Vec2(win.width * 0.5f, win.height * 0.5f), pitch, startPage + 1,
                            inset, false)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();

    std::string title;
    size_t h = 0;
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
    if (world && world->isLocked(cell->index)) {
        // A locked level does not open: the cell answers with a click and a short shake.
        Sound::play(NButton::kClickSound);
        if (!cell->getActionByTag(kShakeTag)) {
            const float reach = kShakeAmplitude * UiHost::scale();
            engine::Action* shake = Actions::shake(cell->getPosition(), reach, kShakeDuration);
            shake->setTag(kShakeTag);
            cell->runAction(shake);
        }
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
    grid = nullptr;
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
        grid->onSelected = [this](int index) { onItemSelected(index); };
        addChild(grid);
    }
    UI::processLbls(xml()->getNode(nullptr, "config.ui.menu_level"), this, this);

    if (auto* header = dynamic_cast<engine::Label*>(getChildByName("lbl_header"))) {
        LvlWorld* world = Level::getInstance()->getWL("");
        Cache::getInstance()->add("current_world", world ? xml()->getVal(world->getNode(), "name", "") : "");
        header->setString(Cache::getInstance()->get("current_world"));
    }
}

void MenuLevelLayer::onItemSelected(int index) {
    Level::getInstance()->setCurrentLevel(index);
    screens::setPendingScene([] { return GameLayer::createScene(); });
    screens::runPendingScene();
}
