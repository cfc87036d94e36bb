#pragma once
/// Where play goes on: the game remembers the last level started ("last_played" in the settings,
/// "<slug>,<level>"), and the home screen's play button of a later start of the game takes the
/// player back there instead of to the pack list.
#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace resume {

/// The settings key of the last level started.
constexpr const char* kLastPlayedKey = "last_played";

/// Remembers the level on the game screen (the current world and level) as the last one played.
void rememberCurrentLevel();
/// Forgets it (all progress was erased: there is nothing to go back to).
void forget();

/// The scene play continues with on a return visit, made current world and level first: that
/// level when it is unsolved; else the next level when it is open and unsolved; else the pack's
/// level selection on that level's page. Empty when nothing was played before this start of the
/// game, when the remembered pack is no longer in the catalogue, or after the first call of the
/// process (from then on play goes to the pack list as on a first visit).
std::function<engine::Scene*()> continueScene();

}  // namespace resume
