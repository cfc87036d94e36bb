#pragma once
/// Builders of the game's two dialogs, laid out from "config.ui.dialogs.level_completed" and
/// "config.ui.dialogs.settings". Each finds its dialog again from the touched button, so the
/// callbacks capture nothing.
#include <cstdint>
#include <functional>
#include <string>

class NLayer;

class Dialogs {
public:
    /// Opens the level-completed dialog over `layer` (the game screen) for the level just solved:
    /// the stars earned (popping in one after another as the panel comes in), the result text,
    /// close / next / replay / menu and share; on a world's last level "<world> complete!" in
    /// place of next. Nothing opens when the configuration has no such dialog.
    static void buildLevelCompleted(NLayer* layer);
    /// Opens the settings dialog over `layer` (the home screen): volume 0 to 10, reset progress
    /// (after a yes to the erase alert; the dialog then says it is done), privacy policy, close.
    static void buildSettings(NLayer* layer);
    /// The daily calendar over `layer`: today's puzzle and one cell per day of the last
    /// daily::kCalendarDays (solved ones shown done); a press closes it and calls `open` with the day.
    static void buildDailyCalendar(NLayer* layer, const std::function<void(int64_t)>& open);

    /// The dialog's title when the steps equal the ropes.
    static constexpr const char* kPerfectText = "Perfect!";
    /// The result text for a solution of `steps` steps.
    static std::string resultText(int steps);
    /// The level-completed dialog's text on the last level of the world named `worldName` once
    /// every level of it is solved.
    static std::string packCompleteText(const std::string& worldName);
    /// The completed dialog's line after the daily puzzle: the steps and the streak shown.
    static std::string dailyResultText(int steps, int streakDays);
    /// Its text there while `left` (1 or more) levels of the world are unsolved.
    static std::string levelsLeftText(int left);
    /// The text shared with the snapshot, from the cached world, group and level number.
    static std::string shareText();
    /// The alert that asks before all progress is erased, and the reset button's text after.
    static constexpr const char* kEraseTitle = "Erase all progress?";
    static constexpr const char* kEraseMessage =
        "Every solved level and its stars will be forgotten. Diamonds and settings stay.";
    static constexpr const char* kEraseButton = "Erase";
    static constexpr const char* kCancelButton = "Cancel";
    static constexpr const char* kErasedText = "Progress erased";
    /// File name of the shared picture in the writable folder.
    static constexpr const char* kSnapshotFile = "snapshot.png";
};
