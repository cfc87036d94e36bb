#pragma once
/// Builders of the game's dialogs.
class NLayer;

class Dialogs {
public:
    /// Opens the level-completed dialog over `layer` (the game screen) for the level just
    /// solved; `layer` may be null, then nothing opens.
    static void buildLevelCompleted(NLayer* layer);
};
