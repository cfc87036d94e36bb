#include "screens/GameLayer.h"

#include <algorithm>

#include "board/BoardEvents.h"
#include "board/Grid.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "board/WorldLayer.h"
#include "config/Cache.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Runtime.h"
#include "engine/View.h"
#include "platform/NAd.h"
#include "platform/NativeBridge.h"
#include "platform/Sound.h"
#include "progress/BDiamonds.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "levels/Daily.h"
#include "screens/Daily.h"
#include "screens/Dialogs.h"
#include "screens/HomeLayer.h"
#include "screens/MenuLevelLayer.h"
#include "screens/ScreenSupport.h"
#include "uikit/Actions.h"
#include "uikit/NButton.h"
#include "uikit/UI.h"
#include "uikit/ZoomView.h"
#include "uikit/UiHost.h"

namespace {

XmlSetting* xml() { return XmlSetting::getInstance(); }

const char* const kTickKey = "game_tick";

/// The undo button shows whether there is a drag to take back: at full strength, or faded.
void showUndoable(engine::Node* undo, const World* world) {
    constexpr uint8_t kNothingToUndo = 110;
    if (undo) undo->setOpacity(world && world->getUndoCount() > 0 ? 255 : kNothingToUndo);
}

/// Replaces the running scene with a new game screen (of the level now current).
void playCurrentLevel() {
    screens::setPendingScene([] { return GameLayer::createScene(); });
    Linker::transitionScene(true);
}

// The board plays its sounds through the sound switch, and a solve counts and opens the
// level-completed dialog over this screen.
void connectBoard() {
    BoardEvents::playSound = [](const std::string& sound) { Sound::play(sound); };
    BoardEvents::solved = [](const SolveResult&) {
        Linker::getInstance()->solvedCount += 1;
        Dialogs::buildLevelCompleted(Linker::getCurrentLayer());
    };
}

engine::Label* labelChild(engine::Node* parent, const std::string& name) {
    return parent ? dynamic_cast<engine::Label*>(parent->getChildByName(name)) : nullptr;
}

}  // namespace

float GameLayer::boardZoomLimit(float cellWorldUnits) {
    engine::View* view = engine::Runtime::getInstance()->getView();
    if (!view || cellWorldUnits <= 0.f) return 1.f;
    const float cellMm = view->worldToMillimetresOrAssumed(cellWorldUnits);
    if (cellMm <= 0.f) return 1.f;
    return cellMm < kComfortableCellMm ? std::min(kMaxZoomCellMm / cellMm, kMaxBoardZoom) : 1.f;
}

int GameLayer::rewardFor(int solvedCount) { return solvedCount <= 18 ? 1 : solvedCount <= 54 ? 2 : 3; }

engine::Scene* GameLayer::createScene() { return screens::makeScene(GameLayer::create(), "play"); }

GameLayer* GameLayer::create() {
    auto* layer = new GameLayer();
    return engine::makeAutoreleased(layer, layer->init());
}

bool GameLayer::init() { return NLayer::init(); }

GameLayer::~GameLayer() {
    unscheduleAllCallbacks();
    flowsLabel = stepsLabel = recordLabel = nullptr;
    hintButton = videoButton = nullptr;
    screens::releaseScreen(this);
}

void GameLayer::onEnterTransitionDidFinish() {
    NLayer::onEnterTransitionDidFinish();
    Level* level = Level::getInstance();

    const int64_t dailyDay = daily::playing();
    if (NButton* back = UI::parseBtn("btn_back", this)) {
        back->clickCB = [dailyDay](engine::Touch*, engine::Event*) {
            if (dailyDay >= 0) {
                screens::setPendingScene([] { return HomeLayer::createScene(); });
                screens::runPendingScene();
                return;
            }
            screens::setPendingScene([] {
                Cache* cache = Cache::getInstance();
                return MenuLevelLayer::createScene(cache->get("current_world"),
                                                   Util::parseQuickInt(cache->get("current_level"), 0, 0));
            });
            screens::runPendingScene();
        };
    }
    if (!screens::appsLink().empty()) {
        if (NButton* more = UI::parseBtn("btn_more", this))
            more->clickCB = [](engine::Touch*, engine::Event*) { NativeBridge::openUrl(screens::appsLink()); };
    }
    UI::parseSpt("background", this);

    // The daily is one puzzle: no previous or next level.
    if (level->getCurrentLevel() >= 1 && dailyDay < 0) {
        if (NButton* prev = UI::parseBtn("btn_prev", this)) {
            prev->clickCB = [](engine::Touch*, engine::Event*) {
                Level::getInstance()->setCurrentLevel(Level::getInstance()->getCurrentLevel() - 1);
                playCurrentLevel();
            };
        }
    }
    if (NButton* reset = UI::parseBtn("btn_reset", this))
        reset->clickCB = [](engine::Touch*, engine::Event*) {
            // A restart starts the level clean: its kept board is forgotten.
            if (World* world = World::current()) world->forgetBoard();
            playCurrentLevel();
        };

    if (NButton* undo = UI::parseBtn("btn_undo", this)) {
        showUndoable(undo, nullptr);
        undo->clickCB = [](engine::Touch*, engine::Event*) {
            // A solved board waits for its dialog; otherwise the last drag is taken back.
            WorldController* controller = WorldController::current();
            World* world = World::current();
            if (world && !(controller && controller->getFinished())) world->undo();
        };
    }

    LvlWorld* world = level->getWL("");
    // Next stops where the level selection's locks do: at the first unsolved level.
    const int nextLevel = level->getCurrentLevel() + 1;
    if (world && world->getTotal() > nextLevel && !world->isLocked(nextLevel)) {
        if (NButton* next = UI::parseBtn("btn_next", this)) {
            next->clickCB = [](engine::Touch*, engine::Event*) {
                Level::getInstance()->setCurrentLevel(Level::getInstance()->getCurrentLevel() + 1);
                playCurrentLevel();
            };
        }
    }

    videoButton = UI::parseBtn("btn_video", this);
    if (videoButton) {
        if (engine::Label* reward = labelChild(videoButton, "lbl_video"))
            reward->setString("x" + std::to_string(rewardFor(Linker::getInstance()->solvedCount)));
        videoButton->clickCB = [this](engine::Touch*, engine::Event*) { onVideo(videoButton); };
    }
    hintButton = UI::parseBtn("btn_help", this);
    if (hintButton) hintButton->clickCB = [this](engine::Touch*, engine::Event*) { onHint(); };

    connectBoard();
    if (WorldLayer* board = WorldLayer::create()) {
        // The board sits in a view that two fingers zoom and pan, within the board's band.
        if (ZoomView* zoom = ZoomView::create(board->getBand(), WorldLayer::kTouchPriority - 1)) {
            zoom->getContent()->addChild(board);
            Grid* grid = board->getWorld() ? board->getWorld()->getGrid() : nullptr;
            if (engine::Node* root = grid ? grid->getRoot() : nullptr) {
                zoom->setContentBounds(root->getBoundingBox());
                zoom->setMaxZoom(boardZoomLimit(Grid::kSquareSize * grid->getScale()));
            }
            addChild(zoom);
        } else {
            addChild(board);
        }
    }

    UI::processLbls(xml()->getNode(nullptr, "config.ui.play"), this, this);
    flowsLabel = labelChild(this, "lbl_flow");
    stepsLabel = labelChild(this, "lbl_step");
    recordLabel = labelChild(this, "lbl_prog");

    if (dailyDay >= 0) {
        if (engine::Label* header = labelChild(this, "lbl_header")) header->setString("Daily");
        if (engine::Label* sub = labelChild(this, "lbl_header_sub"))
            sub->setString(levels::formatDate(levels::dateOfDay(dailyDay)));
    }
    // Header: the level's number within its group and the group's figures. The groups are in
    // ascending order of their first level, so the last one starting at or before the level wins.
    const int current = level->getCurrentLevel();
    const std::vector<LevelGroup> groups = world ? world->getGroups() : std::vector<LevelGroup>();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (it->first > current) continue;
        if (engine::Label* header = labelChild(this, "lbl_header")) {
            const std::string number = std::to_string(int64_t(current) - it->first + 1);
            Cache::getInstance()->add("current_relative_level", number);
            header->setString(header->getString() + " " + number);
        }
        if (engine::Label* sub = labelChild(this, "lbl_header_sub")) {
            const std::string group = it->title();
            Cache::getInstance()->add("current_group", group);
            sub->setString(group);
        }
        break;
    }

    schedule([this](float dt) { updateWorld(dt); }, kTickInterval, kTickKey);
}

void GameLayer::onVideo(NButton* button) {
    NAd* ad = NAd::getInstance();
    if (ad->isVideoRequested()) {
        ad->cancelVideo();  // a second press while the video is pending withdraws the request
        return;
    }
    ad->rewardNode = engine::RefPtr<engine::Node>(button);
    button->stopActionByTag(kWobbleTag);
    button->stopActionByTag(kPulseTag);
    engine::Action* wobble = Actions::rotateLoop(-10.f, 10.f, 0.3f);
    wobble->setTag(kWobbleTag);
    button->runAction(wobble);
    ad->rewardCallback = [](bool rewarded, engine::Node*) {
        // The reward follows the solves counted when the video ends, not when it was asked for.
        if (rewarded) BDiamonds::getInstance()->add(rewardFor(Linker::getInstance()->solvedCount));
    };
    ad->showVideo();
}

void GameLayer::onHint() {
    BDiamonds* diamonds = BDiamonds::getInstance();
    if (diamonds->getCount() < 1) return;
    World* world = World::current();
    if (world && world->canHelp()) {
        world->makeHelp();
        diamonds->use(1);
    }
}

void GameLayer::updateWorld(float dt) {
    showUndoable(getChildByName("btn_undo"), World::current());
    if (World* world = World::current()) {
        if (flowsLabel)
            flowsLabel->setString("Flows: " + std::to_string(world->getFlows()) + "/" +
                                  std::to_string(world->getRopesCount()));
        if (stepsLabel) stepsLabel->setString("Steps: " + std::to_string(world->getSteps()));
        if (recordLabel)
            recordLabel->setString(world->getRecord() != 0 ? " Record: " + std::to_string(world->getRecord())
                                                           : "Record: -");
    }

    if (videoButton && !NAd::getInstance()->isVideoRequested() && videoButton->getActionByTag(kWobbleTag)) {
        videoButton->stopActionByTag(kWobbleTag);
        videoButton->setRotation(0.f);  // at rest, not frozen mid-swing
    }

    if (engine::Label* badge = labelChild(hintButton, "lbl_help")) {
        const int n = BDiamonds::getInstance()->getCount();
        if (n >= 1) {
            if (badge->getString() == "+" && videoButton && videoButton->getActionByTag(kPulseTag)) {
                videoButton->stopActionByTag(kPulseTag);
                videoButton->setScale(UiHost::scale());
            }
            badge->setString(std::to_string(n));
        } else if (badge->getString() != "+") {
            if (videoButton) {
                videoButton->stopActionByTag(kPulseTag);
                engine::Action* pulse = Actions::scaleLoop(1.2f, 1.f, 1.f);
                pulse->setTag(kPulseTag);
                videoButton->runAction(pulse);
            }
            badge->setString("+");
        }
    }

    if (WorldController* controller = WorldController::getInstance()) controller->updateWorld(dt);
}
