/*
 * Guides the player by recomputing its hints from the board's state on each update() call. init()
 * looks up the labels and decides once whether this level teaches. After that update() drives
 * everything: it starts or stops the finger's looping stroke, gathers the uncovered cells for the
 * glow and picks the prompt. The finger and the glow outlive a single update, so both are rebuilt
 * only when needed, and both place themselves through the same conversion from cell key to
 * position.
 */
#include "screens/GameCoach.h"

#include <algorithm>

#include "board/Grid.h"
#include "board/Square.h"
#include "board/World.h"
#include "config/XmlSetting.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "uikit/NLayer.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"

namespace {

XmlSetting* xml() { return XmlSetting::getInstance(); }

// Lets update() see whether the stroke is already running, so that it is not started again on
// every tick.
constexpr int kFingerTag = 41;
constexpr int kPulseTag = 42;
/// Where the fingertip presses in the finger's picture (its ring), as an anchor point.
const engine::Vec2 kFingerTip(0.32f, 0.68f);

/// The centre of a board cell in the space of `into`.
engine::Vec2 cellCentre(Grid* grid, int key, engine::Node* into) {
    // The grid gives positions in the space of its root's parent, so the conversion starts from
    // that node.
    engine::Node* board = grid->getRoot() ? grid->getRoot()->getParent() : nullptr;
    const int columns = std::max(1, grid->getColumns());
    // A key counts cells row by row: with 5 columns, key 7 is column 2, row 1. The minimum of 1
    // column keeps the division valid.
    const engine::Vec2 local = grid->getAbsolutePosition(engine::Vec2(float(key % columns), float(key / columns)));
    return board && into ? into->convertToNodeSpace(board->convertToWorldSpace(local)) : local;
}

}  // namespace

std::string GameCoach::fillText(int percent) { return "Fill: " + std::to_string(std::clamp(percent, 0, 100)) + "%"; }

GameCoach* GameCoach::create(NLayer* screen) {
    auto* coach = new GameCoach();
    return engine::makeAutoreleased(coach, coach->init(screen));
}

// The labels are looked up only here, so they must already be children of `screen`; one added
// later stays null and is skipped by update().
bool GameCoach::init(NLayer* screen) {
    if (!engine::Node::init() || !screen) return false;
    setName("coach");
    XmlNode* play = xml()->getNode(nullptr, "config.ui.play", "");
    XmlNode* config = xml()->getNode(play, "coach", "");
    connectText_ = xml()->getVal(config, "connect", "");
    fillText_ = xml()->getVal(config, "fill", "");
    fillLabel = dynamic_cast<engine::Label*>(screen->getChildByName("lbl_fill"));
    promptLabel = dynamic_cast<engine::Label*>(screen->getChildByName("lbl_prompt"));
    if (promptLabel) promptLabel->setString("");

    // The first level of the first pack teaches, until it has been solved once.
    Level* level = Level::getInstance();
    LvlWorld* world = level->getWL("");
    const std::vector<std::string>& slugs = level->getSlugs();
    if (world && !slugs.empty() && world->getSlug() == slugs.front() && level->getCurrentLevel() == 0) {
        // Progress has to be loaded before it is asked about level 0, the first level. The answer
        // is kept for the life of this node.
        world->loadProgress();
        teaching_ = world->getProgress().count(0) == 0;
    }
    if (teaching_) {
        if (NSprite* hand = UI::parseSpt(xml()->getNode(play, "spt_finger", ""), this, screen)) {
            hand->setVisible(false);
            hand->setAnchorPoint(kFingerTip);  // the fingertip, not the picture's middle, is on the cell
            finger = hand;
        }
    }
    return true;
}

// Returns without starting anything when the grid or a rope of two cells is missing. The finger
// then stays hidden and update() tries again on its next call.
void GameCoach::startFinger(World* world) {
    Grid* grid = world->getGrid();
    const auto& rows = Level::getInstance()->getWL("") ? Level::getInstance()->getWL("")->getLevelRows()
                                                       : std::vector<std::vector<int>>();
    if (!finger || !grid || rows.size() < 2 || rows[1].size() < 2) return;
    // Along the first rope's cells, from its first endpoint to its twin, at an even pace.
    const std::vector<int>& cells = rows[1];
    // There is one move fewer than there are cells: 5 cells give 4 moves of 0.4 seconds. The size
    // check above rules out a division by zero.
    const float step = kStroke / float(cells.size() - 1);
    std::vector<engine::ActionInterval*> stroke;
    // Each round ends on the last cell at opacity 0, so the next one must first jump back to the
    // start and become opaque. The moves therefore begin at the second cell.
    stroke.push_back(engine::CallFunc::create([this, grid, first = cells.front()] {
        finger->setPosition(cellCentre(grid, first, this));
        finger->setOpacity(255);
    }));
    for (size_t i = 1; i < cells.size(); ++i)
        stroke.push_back(engine::MoveTo::create(step, cellCentre(grid, cells[i], this)));
    // The rest is half fade and half pause, 0.35 seconds each, which makes a round 2.3 seconds
    // long.
    stroke.push_back(engine::FadeTo::create(kRest * 0.5f, 0));
    stroke.push_back(engine::DelayTime::create(kRest * 0.5f));
    engine::Action* loop = engine::RepeatForever::create(engine::Sequence::create(stroke));
    loop->setTag(kFingerTag);
    // As large as a cell of the board, whatever its size on screen.
    const float cell = grid->cellRect(engine::Vec2(0.f, 0.f)).size.width;
    if (finger->getContentSize().width > 0.f) finger->setScale(cell / finger->getContentSize().width);
    finger->setVisible(true);
    finger->runAction(loop);
}

void GameCoach::showEmptyCells(World* world, const std::set<int>& empty) {
    // An unchanged set keeps the running glow; rebuilding it on each tick would restart its fade.
    // An empty set that differs gets past this and just removes the old glow.
    if (empty == pulsing_) return;
    pulsing_ = empty;
    if (pulse) {
        pulse->removeFromParent();
        pulse = nullptr;
    }
    Grid* grid = world ? world->getGrid() : nullptr;
    if (empty.empty() || !grid) return;
    XmlNode* config = xml()->getNode(nullptr, "config.ui.play.coach", "");
    const std::string src = xml()->getVal(config, "glow", "");
    engine::Node* glow = engine::Node::create();
    glow->setName("empty_cells");
    const float cell = grid->cellRect(engine::Vec2(0.f, 0.f)).size.width;
    for (int key : empty) {
        engine::Sprite* s = engine::Sprite::create(src);
        if (!s) continue;
        s->setPosition(cellCentre(grid, key, this));
        if (s->getContentSize().width > 0.f) s->setScale(cell / s->getContentSize().width);
        glow->addChild(s);
    }
    // One breath lasts 0.9 seconds, between opacity 70 and 230, so the cells never vanish
    // entirely.
    engine::Action* breathe = engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(0.45f, 70), engine::FadeTo::create(0.45f, 230)}));
    breathe->setTag(kPulseTag);
    glow->runAction(breathe);
    addChild(glow, -1);
    pulse = glow;
}

void GameCoach::update(World* world) {
    if (fillLabel) fillLabel->setString(world ? fillText(world->getFill()) : "");
    if (!world) return;
    // Without the check for more than 0 ropes, a board with none would count as joined, since 0
    // equals 0.
    const bool allJoined = world->getRopesCount() > 0 && world->getFlows() == world->getRopesCount();

    // The finger shows the first stroke until the player makes one of their own.
    if (finger) {
        // Once set, this stays set: undoing back to 0 steps does not bring the finger back.
        if (!touched_ && (world->getActiveRope() || world->getSteps() > 0)) touched_ = true;
        if (touched_ || allJoined) {
            finger->stopAllActions();
            finger->setVisible(false);
        } else if (!finger->getActionByTag(kFingerTag)) {
            startFinger(world);
        }
    }

    // Every pair joined, cells still empty: the rule that is left is to cover them all.
    std::set<int> empty;
    // While a rope is being drawn the set stays empty, so the glow and its prompt wait until the
    // drag ends.
    if (allJoined && world->getFill() < 100 && !world->getActiveRope()) {
        if (Grid* grid = world->getGrid())
            for (const auto& entry : grid->getSquares())
                if (entry.second && entry.second->getColor() < 0 && !entry.second->getIsTunnel())
                    empty.insert(entry.first);
    }
    showEmptyCells(world, empty);

    // The fill prompt goes first. The connect prompt needs 0 joined pairs, so it goes away with
    // the first one.
    if (promptLabel) {
        std::string prompt;
        if (!empty.empty())
            prompt = fillText_;
        else if (teaching_ && world->getFlows() == 0)
            prompt = connectText_;
        if (promptLabel->getString() != prompt) promptLabel->setString(prompt);
    }
}
