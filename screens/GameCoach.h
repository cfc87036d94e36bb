#pragma once
/// What the game screen tells a player about the rules while they play, laid out from
/// "config.ui.play" ("lbl_prompt", "lbl_fill", "spt_finger", "coach"):
///   - the fill figure "Fill: 87%" (the share of the board the ropes cover);
///   - on the first level of the first pack, until its first solve, the prompt "Connect matching
///     colours" and a finger that draws its first rope along the stored solution, again and
///     again, until the player touches the board;
///   - on any level, once every pair is joined while cells are still empty, the prompt "Fill
///     every cell" and those cells pulsing.
/// It is a node of the game screen, brought up to date by the screen's tick.
#include <set>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"

class NLayer;
class World;

class GameCoach : public engine::Node {
public:
    /// A coach for the level on `screen` (the game screen, whose configuration it reads and to
    /// which it adds its labels); autoreleased.
    static GameCoach* create(NLayer* screen);
    /// Brings the figure, the prompt, the finger and the pulse up to date with `world` (null: the
    /// board is gone, nothing shows).
    void update(World* world);

    /// The fill figure's text for `percent` (clamped to 0..100).
    static std::string fillText(int percent);

    engine::Label* fillLabel = nullptr;    ///< "lbl_fill", or null
    engine::Label* promptLabel = nullptr;  ///< "lbl_prompt", or null
    engine::Node* finger = nullptr;        ///< "spt_finger" while the first level teaches, or null
    engine::Node* pulse = nullptr;         ///< "empty_cells": a glow on every empty cell, or null

    /// Seconds of one stroke of the finger along its rope, and its rest between strokes.
    static constexpr float kStroke = 1.6f;
    static constexpr float kRest = 0.7f;

private:
    GameCoach() = default;
    using engine::Node::init;  // the plain init() stays visible beside this one
    bool init(NLayer* screen);
    void startFinger(World* world);
    void showEmptyCells(World* world, const std::set<int>& empty);
    std::string connectText_, fillText_;
    bool teaching_ = false;  // the first level of the first pack, not solved before
    bool touched_ = false;   // the player has started a rope: the finger is no longer needed
    std::set<int> pulsing_;  // the keys of the cells that glow
};
