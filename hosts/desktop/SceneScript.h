#pragma once
/// What the script commands see of the running game (ScriptCommands.cpp): nodes named by a
/// path, what is visible on screen, the cells of the board on screen, a dump of the scene, and
/// the count of sound effects.
///
/// PATH: segments joined by '/', each looked up among the visible descendants of what the
/// segment before it found (the first among the whole running scene): NAME (a node's name),
/// =TEXT (a label showing TEXT; no spaces or '/' in it), @FILE (a sprite showing an image of the
/// file name FILE, e.g. @star_small.png for "ui/star_small.png"), or ".." (the parent). "Visible
/// on screen": the node and its ancestors are visible and its centre lies in the visible area.
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Node;
}

namespace desktop {
namespace scene {

/// Whether `path` is well formed: segments joined by '/', none empty, none a bare "=" or "@".
bool validPath(const std::string& path);
/// Every node `path` names that is visible on screen, in tree order.
std::vector<engine::Node*> find(const std::string& path);
/// The one node `path` names, or null with the reason in `error`.
engine::Node* findOne(const std::string& path, std::string& error);
/// The visible labels on screen showing exactly `text` (looked up whole: it may hold '/' and
/// spaces).
std::vector<engine::Node*> labelsShowing(const std::string& text);
/// Whether `node` is a sprite showing the package image `file`, or one of that file name.
bool showsImage(engine::Node* node, const std::string& file);
/// The package path of the image `node` shows, or "no image".
std::string imageOf(engine::Node* node);
/// The centre of `node` in world points.
engine::Vec2 centreOf(engine::Node* node);
/// The world point of the centre of board cell (column, row from the bottom) of the board on
/// screen; false when there is no board on screen or the cell is off it.
bool cellCentre(int column, int row, engine::Vec2& world);
/// The lines of the visible nodes of the running scene (names, texts, images, where and how big).
std::vector<std::string> dump();

/// Counts the sound effects that reach the audio device from now on (the headless runner
/// installs it before launching the game, so `expect-effects` can count clicks).
void installEffectCounter();
/// Effects played since the counter was installed or last taken; resets the count.
unsigned long takeEffectCount();

}  // namespace scene
}  // namespace desktop
