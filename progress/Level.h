#pragma once
/// The registry of worlds, built from the catalogue "worlds.xml", and the world and level the
/// player is on. One instance per process.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "progress/LvlWorld.h"

class Level {
public:
    /// The single instance; the first call builds the catalogue.
    static Level* getInstance();
    virtual ~Level() = default;

    virtual std::string getCurrentWorld() const { return currentWorld; }
    virtual void setCurrentWorld(std::string slug) { currentWorld = std::move(slug); }
    /// 0-based level being played; -1 means the world's current level is to be used.
    virtual int getCurrentLevel() const { return currentLevel; }
    virtual void setCurrentLevel(int level) { currentLevel = level; }

    /// (Re)builds `worlds` and `slugs` from "worlds.xml", in the catalogue's key order.
    void setup();
    /// Registers `world` under `slug` (taking ownership), replacing an earlier entry.
    void addWL(const std::string& slug, LvlWorld* world);
    /// The world registered under `slug` (the current world for an empty slug), or null.
    LvlWorld* getWL(const std::string& slug = "");
    bool containsWL(const std::string& slug) const;
    /// Wipes the stored progress of every catalogue world and rebuilds the catalogue; the
    /// current world and level are kept.
    void reset();

    const std::vector<std::string>& getSlugs() const { return slugs; }

    std::string currentWorld;
    int currentLevel = -1;
    std::map<std::string, LvlWorld*> worlds;
    /// Slugs in catalogue order (the order the screens list the worlds in).
    std::vector<std::string> slugs;

private:
    Level() = default;
    // Worlds replaced by a rebuild stay alive, so a pointer a screen still holds never dangles.
    std::vector<std::unique_ptr<LvlWorld>> owned_;
};
