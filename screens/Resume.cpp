#include "screens/Resume.h"

#include "config/Cache.h"
#include "config/Settings.h"
#include "config/Util.h"
#include "config/XmlSetting.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "screens/GameLayer.h"
#include "screens/MenuLevelLayer.h"

namespace resume {

namespace {
// Only the first play of a start of the game continues; later in the same visit the player has
// already come back to the home screen on purpose.
bool asked = false;
}  // namespace

void rememberCurrentLevel() {
    Level* level = Level::getInstance();
    const std::string slug = level->getWL("") ? level->getWL("")->getSlug() : "";
    if (slug.empty() || level->getCurrentLevel() < 0) return;
    const std::string value = slug + "," + std::to_string(level->getCurrentLevel());
    if (Settings::getVal(kLastPlayedKey) != value) Settings::setVal(kLastPlayedKey, value);
}

void forget() { Settings::setVal(kLastPlayedKey, ""); }

std::function<engine::Scene*()> continueScene() {
    if (asked) return nullptr;
    asked = true;
    const std::vector<std::string> parts = Util::explode(Settings::getVal(kLastPlayedKey), ',');
    if (parts.size() != 2) return nullptr;
    int played = -1;
    if (!Util::strToInt(played, parts[1].c_str()) || played < 0) return nullptr;
    Level* level = Level::getInstance();
    LvlWorld* world = level->containsWL(parts[0]) ? level->getWL(parts[0]) : nullptr;
    if (!world || played >= world->getTotal()) return nullptr;

    world->loadProgress();
    auto unsolved = [world](int i) { return world->getProgress().count(i) == 0; };
    level->setCurrentWorld(parts[0]);
    // The level selection and the game's back button name the pack they show through the cache.
    Cache::getInstance()->add("current_world", XmlSetting::getInstance()->getVal(world->getNode(), "name", ""));
    int target = -1;
    if (unsolved(played) && !world->isLocked(played))
        target = played;
    else if (played + 1 < world->getTotal() && unsolved(played + 1) && !world->isLocked(played + 1))
        target = played + 1;
    if (target < 0) {
        level->setCurrentLevel(played);
        return [] { return MenuLevelLayer::createScene(Level::getInstance()->getCurrentWorld(), -1); };
    }
    level->setCurrentLevel(target);
    return [] { return GameLayer::createScene(); };
}

}  // namespace resume
