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
#include "platform/NativeAlert.h"
#include "platform/NativeBridge.h"
#include "platform/Sound.h"
#include "progress/BDiamonds.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "levels/Daily.h"
#include "screens/BoardEffects.h"
#include "screens/Daily.h"
#include "screens/Dialogs.h"
#include "screens/GameCoach.h"
#include "screens/HomeLayer.h"
#include "screens/MenuLevelLayer.h"
#include "screens/Resume.h"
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
    // Only a factory is stored here; the new screen reads Level when it is built, so callers set
    // the level before calling this.
    screens::setPendingScene([] { return GameLayer::createScene(); });
    Linker::transitionScene(true);
}

/// The board's sounds, for decoding before the level starts (not in the frame of a drag).
const char* const kBoardSounds[] = {"complete", "cross", "solved"};

// The board plays its sounds through the sound switch, and a joined rope flashes. A solve counts,
// the board celebrates for a moment, and then the level-completed dialog opens over this screen.
void connectBoard() {
    BoardEvents::playSound = [](const std::string& sound) {
        Sound::play(sound);
        World* world = World::current();
        if (sound == "complete" && world)
            effects::flashRope(Linker::getCurrentLayer(), world, world->getLastRopeColor());
    };
    BoardEvents::solved = [](const SolveResult&) {
        Linker::getInstance()->solvedCount += 1;
        auto* game = dynamic_cast<GameLayer*>(Linker::getCurrentLayer());
        if (!game) return;
        // The solve may have opened the next level of a pack that opens them one by one.
        game->showNextWhenOpen();
        effects::celebrate(game, World::current(), [game] { Dialogs::buildLevelCompleted(game); });
    };
}

// Returns null for a null parent, a missing child or a child that is not a label, so callers can
// pass an optional button unchecked.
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
    rewardLabel = nullptr;
    coach = nullptr;
    hintButton = videoButton = nextButton = nullptr;
    screens::releaseScreen(this);
}

void GameLayer::onEnterTransitionDidFinish() {
    NLayer::onEnterTransitionDidFinish();
    Level* level = Level::getInstance();
    const int64_t dailyDay = daily::playing();
    // The day's puzzle is opened from its own entry; Play continues in the packs.
    if (dailyDay < 0) resume::rememberCurrentLevel();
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
    // Next is built for every level but the last, and shown while the next level is open.
    if (world && world->getTotal() > level->getCurrentLevel() + 1) {
        nextButton = UI::parseBtn("btn_next", this);
        if (nextButton) {
            nextButton->clickCB = [](engine::Touch*, engine::Event*) {
                Level::getInstance()->setCurrentLevel(Level::getInstance()->getCurrentLevel() + 1);
                playCurrentLevel();
            };
        }
        showNextWhenOpen();
    }

    videoButton = UI::parseBtn("btn_video", this);
    if (videoButton) {
        if (engine::Label* reward = labelChild(videoButton, "lbl_video"))
            reward->setString("x" + std::to_string(rewardFor(Linker::getInstance()->solvedCount)));
        videoButton->clickCB = [this](engine::Touch*, engine::Event*) { onVideo(videoButton); };
    }
    hintButton = UI::parseBtn("btn_help", this);
    if (hintButton) hintButton->clickCB = [this](engine::Touch*, engine::Event*) { onHint(); };

    for (const char* sound : kBoardSounds) Sound::preload(sound);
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
    rewardLabel = labelChild(this, "lbl_reward");
    if (rewardLabel) rewardLabel->setVisible(false);
    coach = GameCoach::create(this);
    if (coach) addChild(coach, kCoachZOrder);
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

void GameLayer::showNextWhenOpen() {
    if (!nextButton) return;
    Level* level = Level::getInstance();
    LvlWorld* world = level->getWL("");
    // Next stops where the level selection's locks do: at the first unsolved level.
    nextButton->setVisible(world && !world->isLocked(level->getCurrentLevel() + 1));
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
        if (!rewarded) return;
        // The reward follows the solves counted when the video ends, not when it was asked for.
        const int reward = rewardFor(Linker::getInstance()->solvedCount);
        BDiamonds::getInstance()->add(reward);
        // The screen that asked may be gone by now; the one on show says what came.
        if (auto* game = dynamic_cast<GameLayer*>(Linker::getCurrentLayer())) game->showReward(reward);
    };
    ad->showVideo();
}

std::string GameLayer::rewardText(int diamonds) {
    return "+" + std::to_string(diamonds) + (diamonds == 1 ? " diamond" : " diamonds");
}

void GameLayer::showReward(int diamonds) {
    if (!rewardLabel) return;
    rewardLabel->stopAllActions();
    rewardLabel->setString(rewardText(diamonds));
    rewardLabel->setOpacity(255);
    rewardLabel->setVisible(true);
    engine::Label* label = rewardLabel;
    rewardLabel->runAction(engine::Sequence::create({engine::DelayTime::create(kRewardShown),
                                                     engine::FadeTo::create(kRewardFade, 0),
                                                     engine::CallFunc::create([label] { label->setVisible(false); })}));
}

void GameLayer::offerVideo() {
    if (!videoButton || NAd::getInstance()->isVideoRequested()) return;
    const int reward = rewardFor(Linker::getInstance()->solvedCount);
    NativeAlert::showWithCallback(kOfferTitle, "Watch a video for " + rewardText(reward).substr(1) + "?",
                                  kOfferWatch, kOfferCancel, "", 0, [](int, NativeAlert::ButtonType answer) {
                                      if (answer != NativeAlert::ButtonType::DEFAULT) return;
                                      // The answer may come after the screen has gone.
                                      auto* game = dynamic_cast<GameLayer*>(Linker::getCurrentLayer());
                                      if (game && game->videoButton && !NAd::getInstance()->isVideoRequested())
                                          game->onVideo(game->videoButton);
                                  });
}

void GameLayer::onHint() {
    BDiamonds* diamonds = BDiamonds::getInstance();
    if (diamonds->getCount() < 1) {
        offerVideo();  // the bulb with no diamond behind it offers the way to earn some
        return;
    }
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

    if (coach) coach->update(World::current());
    if (WorldController* controller = WorldController::getInstance()) controller->updateWorld(dt);
}
