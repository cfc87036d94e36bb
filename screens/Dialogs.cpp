#include "screens/Dialogs.h"

#include <cmath>

#include "board/Grid.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "config/Cache.h"
#include "config/Settings.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/RenderTexture.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"
#include "platform/NativeAlert.h"
#include "platform/NativeBridge.h"
#include "platform/NativeShare.h"
#include "platform/Sound.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "screens/Daily.h"
#include "screens/GameLayer.h"
#include "screens/MenuWorldLayer.h"
#include "screens/Resume.h"
#include "screens/ScreenSupport.h"
#include "uikit/Actions.h"
#include "uikit/NButton.h"
#include "uikit/NDialog.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"

namespace {

/// Where the level-completed dialog's stars are configured.
constexpr const char* kStarsPath = "config.ui.dialogs.level_completed.container.spt_stars_base";

/// Layout of the shared picture (design units): the board fills the height between a bottom
/// margin and a top band that holds the logo.
constexpr float kShareBottomMargin = 34.f;
constexpr float kShareTopBand = 180.f;
/// The popover point sits this far above the share button's anchor.
constexpr float kPopoverOffset = 10.f;

/// The button a click was delivered to.
engine::Node* touched(engine::Event* event) { return event ? event->getCurrentTarget() : nullptr; }

/// Hides the dialog holding the touched button; returns whether there was one.
bool hideDialogOf(engine::Event* event) {
    NDialog* dialog = NDialog::getDialog(touched(event));
    if (!dialog) return false;
    dialog->hide();
    return true;
}

/// Back to the board: it takes touches again, and a new victory needs a new change.
void resumeBoard() {
    WorldController* controller = WorldController::getInstance();
    if (!controller) return;  // no board on screen (the settings opened from home)
    controller->setChanged(false);
    controller->setFinished(false);
}

void leaveFor(std::function<engine::Scene*()> factory) {
    screens::setPendingScene(std::move(factory));
    Linker::transitionScene(true);
}

void hideIfFound(engine::Node* parent, const std::string& name, bool& found) {
    engine::Node* node = parent ? parent->getChildByName(name) : nullptr;
    found = node != nullptr;
    if (node) node->setVisible(false);
}

/// The stars left visible pop in one after another, as the dialog's animation set says
/// ("pop.params": first delay, gap between stars, seconds each). A star's own loop (the middle one twinkles)
/// starts again once it has settled.
void popStars(NDialog* dialog, engine::Node* base) {
    XmlSetting* xml = XmlSetting::getInstance();
    XmlNode* set = dialog->getAnimationSet();
    const std::vector<float> pop = Util::parseFloat(set ? xml->getVal(set, "pop.params", "") : "");
    if (!base || pop.size() < 3) return;
    float delay = pop[0];
    for (const char* name : {"spt_star1", "spt_star2", "spt_star3"}) {
        engine::Node* star = base->getChildByName(name);
        if (!star || !star->isVisible()) continue;
        XmlNode* config = xml->getNode(nullptr, std::string(kStarsPath) + "." + name, "");
        star->stopAllActions();
        Actions::popIn(star, delay, pop[2], [star, config] { UI::parseAction(star, config, false); });
        delay += pop[1];
    }
}

// ---- share ------------------------------------------------------------------------------------

void onSnapshotSaved() {
    Cache* cache = Cache::getInstance();
    const int x = static_cast<int>(Util::parseQuickFloat(cache->get("share_popover_x"), 0.f, 0));
    const int y = static_cast<int>(Util::parseQuickFloat(cache->get("share_popover_y"), 0.f, 0));
    NativeShare::share("Check out this Strandix puzzle!", Dialogs::shareText(), Dialogs::kSnapshotFile, x, y);
}

void share(engine::Node* button) {
    if (!button || !button->getParent()) return;

    // 1. Where a host may anchor its share popover, measured from the top of the window.
    Cache* cache = Cache::getInstance();
    const engine::Vec2 anchor = button->getParent()->convertToWorldSpace(button->getPosition());
    cache->add("share_popover_x", std::to_string(anchor.x));
    cache->add("share_popover_y", std::to_string(Linker::getWinSize().height - anchor.y -
                                                 button->getAnchorPointInPoints().y - kPopoverOffset));

    // 2. The board, without its masks and lines, drawn into a picture of its own.
    World* world = World::current();
    Grid* grid = world ? world->getGrid() : nullptr;
    engine::DrawNode* root = grid ? grid->getRoot() : nullptr;
    if (!root) return;  // nothing to show
    engine::Node* hidden[2] = {grid->getMaskLayer(), grid->getLineLayer()};
    for (engine::Node* layer : hidden)
        if (layer) layer->setVisible(false);
    const engine::Size boardSize = root->getContentSize();
    engine::RenderTexture* board = engine::RenderTexture::create(
        int(root->getPositionX() + boardSize.width), int(root->getPositionY() + boardSize.height));
    if (board) {
        board->begin();
        root->visit();
        board->end();
    }
    for (engine::Node* layer : hidden)
        if (layer) layer->setVisible(true);
    if (!board) return;

    // 3-5. The share background, the board picture upright between the margins, the logo on top.
    engine::Sprite* background = engine::Sprite::create("ui/share_bg.png");
    if (!background) return;
    background->setAnchorPoint(engine::Vec2(0.f, 0.f));
    const engine::Size bg = background->getContentSize();
    if (engine::Sprite* picture = engine::Sprite::createWithTexture(board->getTexture(), root->getBoundingBox())) {
        picture->setRotationX(180.f);
        picture->setAnchorPoint(engine::Vec2(0.f, 1.f));
        const engine::Size size = picture->getContentSize();
        const float scale = size.height > 0.f ? (bg.height - kShareBottomMargin - kShareTopBand) / size.height : 1.f;
        picture->setScale(scale);
        picture->setPosition(engine::Vec2((bg.width - size.width * scale) / 2.f, kShareBottomMargin));
        background->addChild(picture);
    }
    if (engine::Sprite* logo = engine::Sprite::create("ui/share_logo.png")) {
        logo->setAnchorPoint(engine::Vec2(0.f, 0.f));
        const engine::Size size = logo->getContentSize();
        logo->setPosition(engine::Vec2((bg.width - size.width * logo->getScale()) / 2.f,
                                       (bg.height - kShareTopBand) + (kShareTopBand - size.height) / 2.f));
        background->addChild(logo);
    }

    // 6. The composed picture is drawn only into the snapshot: left in the screen (even behind
    // its children) it would show through as a second board around the real one.
    engine::RefPtr<engine::Sprite> keep(background);

    // 7-8. The composed picture goes to the writable folder, then to the host.
    engine::RenderTexture* snapshot = engine::RenderTexture::create(int(bg.width), int(bg.height));
    if (!snapshot) return;
    snapshot->begin();
    background->visit();
    snapshot->end();
    snapshot->saveToFile(Dialogs::kSnapshotFile, engine::ImageFormat::PNG, true,
                         [](engine::RenderTexture*, const std::string&) { onSnapshotSaved(); });
}

// ---- settings ---------------------------------------------------------------------------------

/// Steps the stored volume by `delta` within 0..10 and shows it on the sibling "lbl_val".
void stepVolume(engine::Event* event, int delta) {
    const int v = Settings::getIntVal("sett_volume");
    if (delta < 0 ? v < 1 : v > 9) return;
    Settings::setVal("sett_volume", v + delta);
    Sound::setVolume(static_cast<float>(Settings::getIntVal("sett_volume") / 10.0));
    engine::Node* button = touched(event);
    engine::Node* spinner = button ? button->getParent() : nullptr;
    // A spinner configured without its value label still changes the volume.
    if (auto* label = spinner ? dynamic_cast<engine::Label*>(spinner->getChildByName("lbl_val")) : nullptr)
        label->setString(std::to_string(v + delta));
}

/// Tells the settings dialog from the level-completed one (both are named "dialog").
constexpr int kSettingsTag = 57;

/// The settings dialog on screen, found through the running scene (an alert's answer may come
/// after the dialog is gone).
NDialog* settingsDialogOnScreen() {
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    auto* dialog = scene ? dynamic_cast<NDialog*>(scene->getChildByName("dialog")) : nullptr;
    return dialog && dialog->getTag() == kSettingsTag ? dialog : nullptr;
}

engine::Label* buttonText(engine::Node* button) {
    return button ? dynamic_cast<engine::Label*>(button->getChildByName("lbl_text")) : nullptr;
}

/// Shows the "Symbols on dots" choice on its button: the configured text and the state.
void showSymbolsChoice(engine::Node* button) {
    engine::Label* text = buttonText(button);
    if (!text) return;
    const std::string base =
        XmlSetting::getInstance()->getVal("config.ui.dialogs.settings.container.btn_symbols.labels.lbl_text.text", true);
    const Settings::Symbols choice = Settings::getSymbols();
    text->setString(base + (choice == Settings::Symbols::On    ? ": On"
                            : choice == Settings::Symbols::Off ? ": Off"
                                                               : ": Big boards"));
}

/// After the erasure the reset button says so, no longer in its warning colour (it takes the
/// policy button's), and asks nothing more.
void showErased() {
    NDialog* dialog = settingsDialogOnScreen();
    NButton* reset = dialog ? dialog->getBtn("btn_reset") : nullptr;
    if (!reset) return;
    if (engine::Label* text = buttonText(reset)) {
        text->setString(Dialogs::kErasedText);
        if (engine::Label* calm = buttonText(dialog->getBtn("btn_policy"))) text->setTextColor(calm->getTextColor());
    }
    reset->clickCB = nullptr;
}

/// Erasing every world's progress cannot be undone, so the player is asked first. Only the
/// erase button (the alert's first, default button) erases; cancel, or an alert that goes away
/// with its screen, changes nothing.
void askToErase() {
    NativeAlert::showWithCallback(Dialogs::kEraseTitle, Dialogs::kEraseMessage, Dialogs::kEraseButton,
                                  Dialogs::kCancelButton, "", 0, [](int, NativeAlert::ButtonType answer) {
                                      if (answer != NativeAlert::ButtonType::DEFAULT) return;
                                      Level::getInstance()->reset();
                                      daily::forgetResults();
                                      resume::forget();
                                      showErased();
                                  });
}

}  // namespace

std::string Dialogs::resultText(int steps) {
    return "You have completed the level in " + std::to_string(steps) + " steps.";
}

std::string Dialogs::dailyResultText(int steps, int streakDays) {
    return "You have solved the daily puzzle in " + std::to_string(steps) + " steps. Streak: " +
           std::to_string(streakDays) + (streakDays == 1 ? " day." : " days.");
}

std::string Dialogs::packCompleteText(const std::string& worldName) {
    return (worldName.empty() ? std::string("Pack") : worldName) + " complete!";
}

std::string Dialogs::levelsLeftText(int left) {
    return std::to_string(left) + (left == 1 ? " level still to solve" : " levels still to solve");
}

std::string Dialogs::shareText() {
    if (daily::playing() >= 0)
        return daily::shareText(daily::playing()) + " " + XmlSetting::getInstance()->getVal("config.link_to_share", true);
    Cache* cache = Cache::getInstance();
    return "I solved " + cache->get("current_world") + ", " + cache->get("current_group") + " level " +
           cache->get("current_relative_level") + " in Strandix! Can you? " +
           XmlSetting::getInstance()->getVal("config.link_to_share", true);
}

void Dialogs::buildLevelCompleted(NLayer* layer) {
    NDialog* dialog = NDialog::parse("level_completed", layer);
    if (!dialog) return;

    Level* level = Level::getInstance();
    LvlWorld* world = level->getWL("");
    const int current = level->getCurrentLevel();
    std::string entry;
    if (world) {
        auto it = world->getProgress().find(current);
        if (it != world->getProgress().end()) entry = it->second;
    }
    const std::vector<float> values = Util::parseFloat(entry);

    // Stars: star k stays only when at least k were earned; a short entry leaves all three.
    engine::Node* base = dialog->getSpt("spt_stars_base");
    if (values.size() >= 3 && values[2] < 3.f) {
        bool found = false;
        hideIfFound(base, "spt_star3", found);
        if (found && values[2] < 2.f) {
            hideIfFound(base, "spt_star2", found);
            if (found && values[2] < 1.f) hideIfFound(base, "spt_star1", found);
        }
    }
    popStars(dialog, base);

    World* solvedWorld = World::current();
    const int steps = solvedWorld ? solvedWorld->getSteps() : 0;
    const int64_t day = daily::playing();
    if (day >= 0) daily::recordSolve(day, steps, values.size() >= 3 ? int(values[2]) : 0, daily::secondsPlayed());
    if (engine::Label* desc = dialog->getLbl("lbl_desc"))
        desc->setString(day >= 0 ? dailyResultText(steps, daily::shownDays(daily::storedStreak(), daily::today()))
                                 : resultText(steps));
    // A solve in as many steps as there are ropes (every rope drawn once) is perfect.
    if (solvedWorld && solvedWorld->getRopesCount() > 0 && steps == solvedWorld->getRopesCount()) {
        if (engine::Label* title = dialog->getLbl("lbl_title")) title->setString(kPerfectText);
    }

    if (NButton* close = dialog->getBtn("btn_close")) {
        close->clickCB = [](engine::Touch*, engine::Event* event) {
            hideDialogOf(event);
            resumeBoard();
        };
    }
    // The world's last level has no next; in its place the dialog says that the pack is
    // complete once every level of it is solved, or how many are left.
    const bool lastLevel = world && world->getTotal() == current + 1;
    if (engine::Label* packDone = dialog->getLbl("lbl_pack_done")) {
        packDone->setVisible(lastLevel);
        if (lastLevel) {
            world->loadProgress();
            int left = world->getTotal();
            for (const auto& record : world->getProgress())
                if (record.first >= 0 && record.first < world->getTotal()) --left;
            packDone->setString(left > 0 ? levelsLeftText(left)
                                         : packCompleteText(XmlSetting::getInstance()->getVal(world->getNode(), "name", "")));
        }
    }
    // Next stops where the locks do, as the game screen's: at the first unsolved level of a
    // locked world (the level after the one just solved is locked only with progress stored out
    // of order).
    const bool nextLocked = world && !lastLevel && world->isLocked(current + 1);
    if (NButton* next = dialog->getBtn("btn_next")) {
        if (lastLevel || nextLocked || day >= 0) {
            next->setVisible(false);
        } else {
            next->clickCB = [](engine::Touch*, engine::Event* event) {
                hideDialogOf(event);
                Level::getInstance()->setCurrentLevel(Level::getInstance()->getCurrentLevel() + 1);
                leaveFor([] { return GameLayer::createScene(); });
            };
        }
    }
    if (NButton* replay = dialog->getBtn("btn_reset")) {
        replay->clickCB = [](engine::Touch*, engine::Event* event) {
            hideDialogOf(event);
            leaveFor([] { return GameLayer::createScene(); });
        };
    }
    if (NButton* menu = dialog->getBtn("btn_menu")) {
        menu->clickCB = [](engine::Touch*, engine::Event* event) {
            hideDialogOf(event);
            leaveFor([] { return MenuWorldLayer::createScene(""); });
        };
    }
    if (NButton* shareButton = dialog->getBtn("btn_share"))
        shareButton->clickCB = [](engine::Touch*, engine::Event* event) { share(touched(event)); };
    // It opens at a solve, not at a tap: a frame or two later is not felt, a dropped frame is.
    dialog->showWhenPrepared();
}

void Dialogs::buildDailyCalendar(NLayer* layer, const std::function<void(int64_t)>& open) {
    NDialog* dialog = NDialog::parse("daily_calendar", layer);
    if (!dialog) return;
    const int64_t today = daily::today();
    auto opener = [open](int64_t day) {
        return [open, day](engine::Touch*, engine::Event* event) {
            hideDialogOf(event);
            open(day);
        };
    };
    if (NButton* todayButton = dialog->getBtn("btn_today")) todayButton->clickCB = opener(today);
    if (NButton* close = dialog->getBtn("btn_close"))
        close->clickCB = [](engine::Touch*, engine::Event* event) { hideDialogOf(event); };

    // The days: copies of the first cell ("spt_day"), six a row, shrunk to fit the panel.
    constexpr int kColumns = 6;
    constexpr float kPitch = 92.f, kScale = 0.9f;
    NSprite* first = dialog->getSpt("spt_day");
    engine::Node* container = dialog->getChildByName("container");
    if (!first || !container) return;
    first->setVisible(false);
    auto* number = dynamic_cast<engine::Label*>(first->getChildByName("lbl_day"));
    for (int i = 0; i < daily::kCalendarDays; ++i) {
        const int64_t day = today - (daily::kCalendarDays - 1) + i;
        NButton* cell = NButton::create(daily::solved(day) ? "ui/level_done.png" : "ui/level_open.png");
        if (!cell) continue;
        cell->setName("day_" + daily::dateText(day));
        cell->setAnchorPoint(first->getAnchorPoint());
        cell->setPosition(first->getPosition() +
                          engine::Vec2(float(i % kColumns) * kPitch, -float(i / kColumns) * kPitch));
        cell->setScale(kScale);
        if (number) {
            if (engine::Label* label = engine::Label::createWithTTF(number->getTTFConfig(),
                                                                    std::to_string(daily::dayOfMonth(day)),
                                                                    engine::TextHAlignment::CENTER)) {
                label->setTextColor(number->getTextColor());
                label->setAnchorPoint(number->getAnchorPoint());
                label->setPosition(number->getPosition());
                cell->addChild(label);
            }
        }
        cell->clickCB = opener(day);
        container->addChild(cell, first->getLocalZOrder());
        dialog->addListener(cell);
    }
}

void Dialogs::buildSettings(NLayer* layer) {
    NDialog* dialog = NDialog::parse("settings", layer);
    if (!dialog) return;
    dialog->setTag(kSettingsTag);

    if (NButton* close = dialog->getBtn("btn_close")) {
        close->clickCB = [](engine::Touch*, engine::Event* event) {
            hideDialogOf(event);
            resumeBoard();
        };
    }
    if (NSprite* spinner = dialog->getSpt("spt_spn_vol")) {
        if (auto* value = dynamic_cast<engine::Label*>(spinner->getChildByName("lbl_val")))
            value->setString(std::to_string(Settings::getIntVal("sett_volume")));
        if (auto* down = dynamic_cast<NButton*>(spinner->getChildByName("btn_vol_min")))
            down->clickCB = [](engine::Touch*, engine::Event* event) { stepVolume(event, -1); };
        if (auto* up = dynamic_cast<NButton*>(spinner->getChildByName("btn_vol_plus")))
            up->clickCB = [](engine::Touch*, engine::Event* event) { stepVolume(event, +1); };
    }
    if (NButton* symbols = dialog->getBtn("btn_symbols")) {
        showSymbolsChoice(symbols);
        symbols->clickCB = [](engine::Touch*, engine::Event* event) {
            // Big boards (the default) -> on -> off -> big boards.
            const Settings::Symbols choice = Settings::getSymbols();
            Settings::setSymbols(choice == Settings::Symbols::BigBoards ? Settings::Symbols::On
                                 : choice == Settings::Symbols::On      ? Settings::Symbols::Off
                                                                        : Settings::Symbols::BigBoards);
            showSymbolsChoice(touched(event));
        };
    }
    if (NButton* reset = dialog->getBtn("btn_reset")) {
        reset->clickCB = [](engine::Touch*, engine::Event*) { askToErase(); };
    }
    if (NButton* policy = dialog->getBtn("btn_policy")) {
        policy->clickCB = [](engine::Touch*, engine::Event*) {
            NativeBridge::openUrl(XmlSetting::getInstance()->getVal("config.link_to_policyprivacy", true));
        };
    }
}
