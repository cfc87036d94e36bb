#include "levels/Daily.h"

#include <cstdio>

namespace levels {

namespace {

// Boards by weekday, Monday first, with the rope ranges the packs use for those sizes.
struct DayShape {
  int side, minRopes, maxRopes;
};
// Branch points the direct search may spend judging a daily's candidate: the daily is never
// harder than that for the search (the hardest shipped 12x12 levels need a few thousand).
constexpr uint64_t kDailyEffort = 2000;

constexpr DayShape kWeek[7] = {{7, 6, 8}, {8, 7, 9}, {9, 8, 10}, {10, 9, 11}, {10, 11, 14}, {11, 13, 16}, {12, 14, 16}};

// Mixes the day number into a seed (the generator scrambles it further): a fixed function, so
// the seed of a date never changes with a build, a machine or a clock.
uint64_t daySeed(int64_t day) {
  uint64_t z = uint64_t(day) * 0x9E3779B97F4A7C15ull + 0x5D41402ABC4B2A76ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int64_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

// The days-from-civil count over eras of 400 years, in whole numbers.
int64_t daysSinceEpoch(const CivilDate& d) {
  const int64_t y = int64_t(d.year) - (d.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate dateOfDay(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  return {int(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

int64_t utcDayOf(int64_t s) { return (s >= 0 ? s : s - 86399) / 86400; }

int weekday(const CivilDate& date) {
  const int64_t d = daysSinceEpoch(date);  // 1970-01-01 was a Thursday
  return int(((d % 7) + 7 + 3) % 7);
}

std::string formatDate(const CivilDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

bool parseDate(const std::string& text, CivilDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const size_t at[3][2] = {{0, 4}, {5, 2}, {8, 2}};
  for (int i = 0; i < 3; ++i) {
    for (size_t k = at[i][0]; k < at[i][0] + at[i][1]; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      parts[i] = parts[i] * 10 + (text[k] - '0');
    }
  }
  if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > daysIn(parts[0], parts[1])) return false;
  date = {parts[0], parts[1], parts[2]};
  return true;
}

GenerateOptions dailyOptions(const CivilDate& date) {
  const DayShape& shape = kWeek[weekday(date)];
  GenerateOptions o;
  o.columns = o.rows = shape.side;
  o.minRopes = shape.minRopes;
  o.maxRopes = shape.maxRopes;
  o.decisions = 100;
  // Judged by the direct search alone, integers only, never by the SAT solver, whose search
  // steers by floating-point scores a platform's compiler may round otherwise: a date gives
  // the same puzzle on every platform. (It is also the quicker judge here: 12x12 in about
  // 0.3 s a level against 0.35 s to 1.4 s.)
  o.effort = kDailyEffort;
  o.seed = daySeed(daysSinceEpoch(date));
  return o;
}

GeneratedLevel dailyLevel(const CivilDate& date, const std::atomic<bool>* cancel) {
  GenerateOptions o = dailyOptions(date);
  o.cancel = cancel;
  // Should a day's first level give up, the next index of the same run is the day's puzzle:
  // still a function of the date alone.
  for (uint64_t index = 0; index < 4 && !(cancel && cancel->load()); ++index) {
    GeneratedLevel made = generateOne(o, index);
    if (!made.level.ropes.empty()) return made;
  }
  return {};
}

}  // namespace levels
