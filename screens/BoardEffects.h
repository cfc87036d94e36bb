#pragma once
/// The game screen's answers to what happens on the board: a short flash over a rope that has
/// just been joined to its twin, and on a solve a moment of celebration (every rope lights up in
/// turn, with the "solved" sound) before the level-completed dialog. The effects are pictures over
/// the board, children of the screen layer; the board itself is not touched.
#include <functional>

class NLayer;
class World;

namespace effects {

/// The picture laid over each cell of a flashing rope.
constexpr const char* kFlashPicture = "ui/cell_flash.png";
/// Seconds of one rope's flash (it grows a little and fades).
constexpr float kFlash = 0.2f;
/// Seconds from a solve to the dialog: the ropes light up one after another within it.
constexpr float kCelebration = 0.3f;
/// Name of the node that holds the flashes on the screen.
constexpr const char* kLayerName = "board_effects";

/// Flashes every cell of the rope of colour `color` on `screen`'s board after `delay` seconds.
void flashRope(NLayer* screen, World* world, int color, float delay = 0.f);
/// Lights up the ropes of the solved board one after another, plays "solved", then calls `then`
/// (kCelebration seconds later; never when the screen has gone by then).
void celebrate(NLayer* screen, World* world, std::function<void()> then);

}  // namespace effects
