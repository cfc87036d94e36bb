// The daily puzzle: one level per UTC day, made from the date alone, so that every device
// makes the same puzzle offline. The seed is a fixed function of the date and the board grows
// through the week (7x7 on Monday to 12x12 on Sunday); every daily needs a real decision.
#pragma once

#include <cstdint>
#include <string>

#include "levels/Generator.h"

namespace levels {

/// A day of the proleptic Gregorian calendar.
struct CivilDate {
  int year = 1970;
  int month = 1;  ///< 1..12
  int day = 1;    ///< 1..31
  bool operator==(const CivilDate& o) const { return year == o.year && month == o.month && day == o.day; }
};

/// Days since 1970-01-01 (negative before it); integers only.
int64_t daysSinceEpoch(const CivilDate& date);
/// The date `days` after 1970-01-01.
CivilDate dateOfDay(int64_t days);
/// The UTC day of a time in seconds since the epoch.
int64_t utcDayOf(int64_t unixSeconds);
/// 0 Monday .. 6 Sunday.
int weekday(const CivilDate& date);
/// "YYYY-MM-DD"; and back (false when the text is no such date).
std::string formatDate(const CivilDate& date);
bool parseDate(const std::string& text, CivilDate& date);

/// What the daily of a date is made with: board, ropes, seed.
GenerateOptions dailyOptions(const CivilDate& date);

/// The daily puzzle of a date (no ropes only if the generator gave up, which the golden dates
/// and the checks of the coming days show does not happen, or `cancel` was set).
GeneratedLevel dailyLevel(const CivilDate& date, const std::atomic<bool>* cancel = nullptr);

}  // namespace levels
