#include "screens/HomeLayer.h"

#include "config/XmlSetting.h"
#include "engine/Action.h"
#include "platform/NativeBridge.h"
#include "platform/Sound.h"
#include "progress/Level.h"
#include "screens/Daily.h"
#include "screens/Dialogs.h"
#include "screens/MenuWorldLayer.h"
#include "screens/Resume.h"
#include "screens/ScreenSupport.h"
#include "uikit/Media.h"
#include "uikit/NButton.h"
#include "uikit/UI.h"

engine::Scene* HomeLayer::createScene() { return screens::makeScene(HomeLayer::create(), "home"); }

HomeLayer* HomeLayer::create() {
    auto* layer = new HomeLayer();
    return engine::makeAutoreleased(layer, layer->init());
}

bool HomeLayer::init() { return NLayer::init(); }

HomeLayer::~HomeLayer() { screens::releaseScreen(this); }

void HomeLayer::onEnterTransitionDidFinish() {
    NLayer::onEnterTransitionDidFinish();
    UI::parseSpt("background", this);
    // The running action keeps the layer alive; a replaced scene stops it before it fires.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kControlsDelay), engine::CallFunc::create([this] { addControls(); })}));
}

void HomeLayer::addControls() {
    setup();
    UI::parseSpt("name", this);

    if (NButton* play = UI::parseBtn("btn_play", this)) {
        play->clickCB = [](engine::Touch*, engine::Event*) {
            // A return visit goes on where the player left off; a first one picks a pack.
            std::function<engine::Scene*()> next = resume::continueScene();
            screens::setPendingScene(next ? next : [] { return MenuWorldLayer::createScene(""); });
            Linker::transitionScene(true);
        };
    }

    addDaily();

    if (NButton* music = UI::parseBtn("btn_music", this)) {
        // The callback belongs to the button, so the button is alive whenever it runs.
        music->clickCB = [music](engine::Touch*, engine::Event*) {
            Sound::toogle();
            const std::string src =
                XmlSetting::getInstance()->getVal("config.ui.home.btn_music.src", true, "config.ui.default.btn_music.src");
            // A picture that cannot be loaded leaves the button showing the one it had.
            music->replaceTexture(Media::getImgText(src + Sound::getPrefix() + ".png"));
        };
    }

    if (!screens::appsLink().empty()) {
        if (NButton* more = UI::parseBtn("btn_more", this))
            more->clickCB = [](engine::Touch*, engine::Event*) { NativeBridge::openUrl(screens::appsLink()); };
    }

    if (NButton* settings = UI::parseBtn("btn_setting", this))
        settings->clickCB = [](engine::Touch*, engine::Event*) { Dialogs::buildSettings(Linker::getCurrentLayer()); };

    // The pack list behind play needs the catalogue, which reads every pack's level file the
    // first time (about 1.5 ms): read it a little later, in a quiet frame, rather than in the frame
    // that first lists the packs.
    scheduleOnce([] { Level::getInstance(); }, kCatalogueDelay, "read_catalogue");
}

void HomeLayer::addDaily() {
    const int64_t today = daily::today();
    daily::makeAhead(today);
    // Stored when made: the home screen looks for the finished puzzle while it shows.
    schedule([this, today](float) {
        if (daily::ready(today)) unschedule("store_daily");
    }, kDailyPoll, "store_daily");
    NButton* button = UI::parseBtn("btn_daily", this);
    if (!button) return;
    const int days = daily::shownDays(daily::storedStreak(), today);
    engine::Label* label = dynamic_cast<engine::Label*>(button->getChildByName("lbl_daily"));
    if (label && days > 0)
        label->setString(label->getString() + " \u00B7 " + std::to_string(days) + (days == 1 ? " DAY" : " DAYS") + " IN A ROW");
    button->clickCB = [this](engine::Touch*, engine::Event*) {
        Dialogs::buildDailyCalendar(this, [this](int64_t day) { openDaily(day); });
    };
}

void HomeLayer::openDaily(int64_t day) {
    unschedule("open_daily");
    daily::makeAhead(day);
    if (daily::play(day)) return;
    // Not made yet: the tick opens it as soon as it is.
    schedule([this, day](float) {
        if (daily::play(day)) unschedule("open_daily");
    }, kDailyPoll, "open_daily");
}
