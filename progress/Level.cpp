/*
 * Builds the registry of worlds from the catalogue and wipes stored progress on request. Each
 * catalogue entry becomes an LvlWorld that is handed to addWL, which puts ownership in owned_
 * while the worlds map holds plain pointers for lookup. Lookups without a slug fall back to the
 * current world.
 */
#include "progress/Level.h"

#include "config/XmlSetting.h"
#include "engine/Store.h"

namespace {
XmlNode* catalogueRoot() {
    XmlSetting* xml = XmlSetting::getInstance();
    xml->loadXml("worlds.xml", "worlds");
    return xml->getXEDoc("worlds");
}
}  // namespace

Level* Level::getInstance() {
    static Level* instance = [] {
        Level* level = new Level();
        // Runs inside the static's initialiser, so nothing called from setup() may come back to
        // getInstance(): re-entering it there is undefined behaviour.
        level->setup();
        return level;
    }();
    return instance;
}

void Level::setup() {
    worlds.clear();
    slugs.clear();
    XmlNode* root = catalogueRoot();
    if (!root) return;
    for (const auto& kv : root->children) {
        if (!kv.second) continue;
        LvlWorld* world = new LvlWorld();
        world->setup(kv.second);
        slugs.push_back(world->slug);
        addWL(world->slug, world);
    }
}

void Level::addWL(const std::string& slug, LvlWorld* world) {
    if (!world) return;
    bool owned = false;
    // A world registered again, for example under a second slug, is already in owned_; another
    // unique_ptr to it would delete it twice.
    for (const auto& w : owned_) owned = owned || w.get() == world;
    if (!owned) owned_.emplace_back(world);
    worlds[slug] = world;
}

LvlWorld* Level::getWL(const std::string& slug) {
    auto it = worlds.find(slug.empty() ? getCurrentWorld() : slug);
    return it == worlds.end() ? nullptr : it->second;
}

bool Level::containsWL(const std::string& slug) const { return worlds.count(slug) != 0; }

void Level::reset() {
    XmlNode* root = catalogueRoot();
    engine::Store* store = engine::Store::getInstance();
    // One commit: a reset is done for every world or for none.
    if (root) {
        store->commitTogether([&] {
            for (const auto& kv : root->children) {
                if (!kv.second) continue;
                const std::string slug = XmlSetting::getInstance()->getVal(kv.second, "slug", "");
                store->setStringForKey("lvl_wld_progress_" + slug, "");
                store->setStringForKey("lvl_wld_" + slug, "");
                // Half-solved boards are progress too.
                if (LvlWorld* world = getWL(slug)) world->dropBoards();
            }
        });
    }
    // Has to come after the wipe: LvlWorld::setup reads the stored summary, so rebuilding earlier
    // would bring the old counts back.
    setup();
}
