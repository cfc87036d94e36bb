#pragma once
/// What the board tells the layers above it. The game screen connects both when it shows a board
/// (screens/GameLayer.cpp); unconnected, the board is silent and a solve only stores its result.
#include <functional>
#include <string>

struct BoardEvents {
    /// A board sound: "complete" (a rope reached its twin) or "cross" (a rope was run over).
    static std::function<void(const std::string& sound)> playSound;
    /// The puzzle on screen was solved, and its stars and record stored.
    static std::function<void()> solved;

    static void play(const std::string& sound) {
        if (playSound) playSound(sound);
    }
};
