#pragma once
/// What the board tells the layers above it. The game screen connects both when it shows a board
/// (screens/GameLayer.cpp); unconnected, the board is silent and a solve only stores its result.
#include <functional>
#include <string>

/// What a solve earned, worked out once by the victory test and handed on as it is.
struct SolveResult {
    int steps = 0;   ///< steps of this solve
    int stars = 0;   ///< 0..3 for those steps on this board
    int record = 0;  ///< the level's best steps, this solve counted
};

struct BoardEvents {
    /// A board sound: "complete" (a rope reached its twin) or "cross" (a rope was run over).
    static std::function<void(const std::string& sound)> playSound;
    /// The puzzle on screen was solved, and its stars and record stored.
    static std::function<void(const SolveResult& result)> solved;

    static void play(const std::string& sound) {
        if (playSound) playSound(sound);
    }
};
