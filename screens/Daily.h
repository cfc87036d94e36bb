#pragma once
/// The daily puzzle in the game: one level a UTC day, the same on every device (levels/Daily.h
/// makes it from the date alone). It is made ahead in the background when the home screen appears,
/// stored when made, and played through the game screen; its results and the streak of days in
/// a row are kept in the store.
///
/// Store keys: "daily_level_<YYYY-MM-DD>" the day's level line, stored when made;
/// "daily_result_<YYYY-MM-DD>" = "<steps>,<stars>,<seconds>", the best solve of that day's
/// puzzle (fewest steps); "daily_streak" = "<last day>,<days>", the days in a row whose puzzle
/// was solved on its own day, the last of them as days since 1970-01-01.
#include <cstdint>
#include <string>

namespace daily {

/// The world the game screen plays a daily in (no pack of the catalogue).
constexpr const char* kWorldSlug = "daily";
/// Days the calendar offers, today the last of them.
constexpr int kCalendarDays = 30;

/// Today by the device's clock: the UTC day, as days since 1970-01-01.
int64_t today();

/// Starts making `day`'s puzzle in the background (engine::BackgroundTask: a thread of its own,
/// or, in a build without threads, the first ready() of a later frame) unless it is stored or
/// already being made. The one place the daily's work leaves the game's thread.
void makeAhead(int64_t day);
/// Whether `day`'s puzzle is stored; takes a finished worker's level into the store first (on
/// the game's thread, so the store is only ever written there).
bool ready(int64_t day);

/// Sets up the game screen's world with `day`'s stored puzzle and opens it; false (and nothing
/// changes) when the puzzle is not stored.
bool play(int64_t day);
/// The day being played, or -1 when the current level is a pack's.
int64_t playing();
/// Seconds since the daily being played was opened.
int secondsPlayed();

/// The streak: the last day counted and the days in a row up to it.
struct Streak {
    int64_t lastDay = -1;
    int days = 0;
    bool operator==(const Streak& o) const { return lastDay == o.lastDay && days == o.days; }
};
/// The streak after `day`'s puzzle is solved with the clock saying `today`. Only a day's own
/// puzzle solved on that day counts; a day counts once; a day after the last one counted adds
/// one, a later one starts again at one; a clock gone back (today before the last day counted)
/// changes nothing.
Streak advance(const Streak& streak, int64_t day, int64_t today);
/// The days in a row shown on `today`: the streak while its last day is today or yesterday (or
/// later, on a clock gone back), else 0 (a day was missed).
int shownDays(const Streak& streak, int64_t today);
Streak storedStreak();

/// Whether `day`'s puzzle has a stored result.
bool solved(int64_t day);
/// "YYYY-MM-DD" of a day, and its day of the month.
std::string dateText(int64_t day);
int dayOfMonth(int64_t day);

/// Stores a solve of `day`'s puzzle (the result when it beats the stored one, the streak) in
/// one commit.
void recordSolve(int64_t day, int steps, int stars, int seconds);
/// Forgets the daily's results of the days the calendar offers and the streak, in one commit
/// (part of erasing all progress; the days' stored puzzles stay, being the same for everyone).
void forgetResults();
/// The text shared after a daily: the day and its stored result.
std::string shareText(int64_t day);

}  // namespace daily
