// strandix-levels: checks, solves and generates level files.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/Check.h"
#include "levels/Daily.h"
#include "levels/Generator.h"
#include "levels/Grade.h"
#include "levels/LevelFormat.h"
#include "levels/Puzzles.h"
#include "levels/Solver.h"

using namespace levels;

namespace {

const char* kUsage =
    "usage:\n"
    "  strandix-levels check [--stats] FILE...\n"
    "      Checks every level of each file; prints FILE:INDEX: reason per bad level.\n"
    "      --stats prints every sound level's grade and shape, and each file's median grade.\n"
    "  strandix-levels solve [--count N] [--budget N] [FILE...]\n"
    "      Solves level lines or grid pictures (a letter per endpoint, '.' per free cell,\n"
    "      top row first, pictures separated by blank lines) read from the files or stdin.\n"
    "      --count N counts solutions up to N (default 2: enough to tell unique from several).\n"
    "      --budget N gives up on a puzzle after N search nodes (default the check's budget).\n"
    "  strandix-levels generate --size CxR --count N --seed S [--tunnels K] [--ropes MIN-MAX]\n"
    "                           [--decisions PERCENT] [--effort N] [--checks N] [--threads T] [--stats]\n"
    "                           [--longest CELLS] [--blocks N] [--grade MIN-MAX] [--page N] [--avoid FILE]\n"
    "      Writes N unique-solution level lines to stdout, easiest first by grade (with --page N\n"
    "      in pages of N levels, each rising in a sawtooth to its hardest last).\n"
    "      --longest caps a rope's cells, --blocks [MIN-]MAX the squares of four cells one rope holds,\n"
    "      --grade keeps levels whose grade lies in the range; --stats prints each one's grade.\n"
    "      --avoid FILE makes no level like one of FILE's (turned, mirrored or recoloured).\n"
    "  strandix-levels daily [--from YYYY-MM-DD] [--days N] [--threads T]\n"
    "      Makes the daily puzzles of N days (default 1) from the date (default today, UTC),\n"
    "      proves each unique with the check and prints DATE LINE per day.\n"
    "exit status: 0 every level or puzzle sound and unique, 1 a bad one (or no level made),\n"
    "  2 a usage error or an input refused, 3 gave up on one at the budget (and none bad).\n";

// Exit statuses (the usage text above says them).
constexpr int kExitBad = 1;
constexpr int kExitUsage = 2;
constexpr int kExitGaveUp = 3;

// Bounds on what the tool reads and is asked: the shipped packs are under 100 KB a file.
constexpr size_t kMaxInputBytes = size_t(16) << 20;
constexpr int kMaxCount = 10000;         // solutions counted per puzzle, levels generated per run
// The refusal messages of runGenerate and runDaily spell such limits out as digits, so a changed
// bound needs its message changed too.
constexpr int kMaxThreads = 256;
constexpr int kMaxEffort = 20000;        // a hundred times the big packs' bound
constexpr int kMaxChecks = 10000000;     // a hundred times the default

// Reads a whole file ("-": stdin) of at most kMaxInputBytes; `error` says why not.
bool readFile(const std::string& path, std::string& text, std::string& error) {
  // Declared outside the branch because `in` may point to it until the function returns.
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) {
      error = "cannot read the file";
      return false;
    }
    in = &file;
  }
  text.clear();
  char chunk[1 << 16];
  while (*in) {
    in->read(chunk, sizeof chunk);
    // The last read usually comes up short and sets the stream's fail state, yet gcount still
    // tells how many bytes arrived, so they are appended before the loop tests the stream again.
    text.append(chunk, size_t(in->gcount()));
    // Tested after each chunk, so an endless input is dropped at most one chunk (64 KiB) past the
    // limit instead of filling the memory.
    if (text.size() > kMaxInputBytes) {
      error = "more than " + std::to_string(kMaxInputBytes >> 20) + " MiB, refused";
      return false;
    }
  }
  // Asks for bad() and not fail(), since reaching the end of the input in the loop above sets the
  // fail bit as well.
  if (in->bad()) {
    error = "cannot read the file";
    return false;
  }
  return true;
}

// A level's grade and rope shape, as `check --stats` and `generate --stats` print them.
std::string statsOf(const Level& level, const Grade& g) {
  const Shape shape = shapeOf(level);
  return describe(g) + " | ropes " + std::to_string(level.ropes.size()) + " longest " +
         std::to_string(shape.longest) + " shortest " + std::to_string(shape.shortest) + " blocks " +
         std::to_string(shape.blocks);
}

// Goes through the files one by one and carries on after a failure: a file that cannot be read or
// has no levels counts as one bad entry. Reasons and grades go to stdout, the closing totals to
// stderr.
int runCheck(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool stats = false;
  for (const std::string& a : args) {
    if (a == "--stats") stats = true;
    else files.push_back(a);
  }
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  int bad = 0, total = 0, gaveUp = 0;
  for (const std::string& file : files) {
    std::string text, error;
    if (!readFile(file, text, error)) {
      std::printf("%s: %s\n", file.c_str(), error.c_str());
      ++bad;
      continue;
    }
    const std::vector<std::string> lines = splitLevelFile(text);
    if (lines.empty()) {
      std::printf("%s: no levels\n", file.c_str());
      ++bad;
    }
    std::vector<uint64_t> scores;
    // The index printed counts from 0 over the pieces splitLevelFile returns, so empty lines in
    // the file do not count and it can differ from an editor's line number.
    for (size_t i = 0; i < lines.size(); ++i, ++total) {
      const LineVerdict verdict = judge(lines[i]);
      if (!verdict.reason.empty()) {
        std::printf("%s:%zu: %s\n", file.c_str(), i, verdict.reason.c_str());
        // The conditional picks which counter to raise, so a level given up on is not also counted
        // as bad.
        ++(verdict.gaveUp ? gaveUp : bad);
      } else if (stats) {
        Level level;
        // Parsed again only to fill `level` for grading; the returned reason is ignored because
        // the verdict for this line was already empty.
        checkShape(parseLine(lines[i]), level);
        const Grade g = grade(puzzleOf(level));
        std::printf("%s:%zu: %s\n", file.c_str(), i, statsOf(level, g).c_str());
        scores.push_back(g.score());
      }
    }
    if (stats && !scores.empty()) {
      std::sort(scores.begin(), scores.end());
      // With an even number of scores this takes the lower of the middle two: index 1 of four,
      // index 2 of five.
      std::printf("%s: median grade %llu, highest %llu\n", file.c_str(),
                  static_cast<unsigned long long>(scores[(scores.size() - 1) / 2]),
                  static_cast<unsigned long long>(scores.back()));
    }
  }
  std::fprintf(stderr, "%d levels in %zu files, %d bad, %d given up\n", total, files.size(), bad, gaveUp);
  // A bad level outranks one given up on, so status 3 means that nothing was found bad.
  return bad ? kExitBad : gaveUp ? kExitGaveUp : 0;
}

// Draws one solution as a grid picture followed by its level line. Endpoints are in upper case and
// the cells between them in lower case; a cell that no rope covers would show as '?'.
void printSolution(const PuzzleInput& in, const std::vector<std::vector<int>>& ropes) {
  const int cols = in.puzzle.columns, rows = in.puzzle.rows;
  std::vector<char> cell(size_t(cols * rows), '?');
  const char* fallback = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (size_t r = 0; r < ropes.size(); ++r) {
    // Ropes without a symbol of their own take one by their index, and from the 37th rope on these
    // repeat. Digits look the same at the ends and along the path, as case does not apply to them.
    const char sym = r < in.symbols.size() ? in.symbols[r] : fallback[r % 36];
    for (size_t i = 0; i < ropes[r].size(); ++i) {
      const bool end = i == 0 || i + 1 == ropes[r].size();
      cell[size_t(ropes[r][i])] = end ? char(std::toupper(sym)) : char(std::tolower(sym));
    }
  }
  // Row 0 is the bottom one, so printing starts at the highest row. The precision limits each
  // print to `cols` characters, which is needed because the cells hold no terminating NUL.
  for (int y = rows - 1; y >= 0; --y) std::printf("  %.*s\n", cols, &cell[size_t(y * cols)]);
  std::printf("  %s\n", formatLine(Level{cols, rows, in.tunnels, ropes}).c_str());
}

// Reads the options and all inputs first and solves afterwards, so an unreadable file ends the run
// before a puzzle is tried. An input that was read but is malformed only counts as bad, and the
// rest are still solved.
int runSolve(const std::vector<std::string>& args) {
  int limit = 2;
  uint64_t budget = kCheckBudget;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--count" && i + 1 < args.size()) {
      int32_t v = 0;
      if (!strToInt(args[++i], v) || v < 1 || v > kMaxCount) {
        std::fprintf(stderr, "--count needs a number from 1 to %d\n", kMaxCount);
        return kExitUsage;
      }
      limit = v;
    } else if (args[i] == "--budget" && i + 1 < args.size()) {
      int32_t v = 0;
      // Zero is refused because solve takes a budget of 0 to mean no budget at all.
      if (!strToInt(args[++i], v) || v < 1) {
        std::fputs("--budget needs a positive number\n", stderr);
        return kExitUsage;
      }
      budget = uint64_t(v);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) files.push_back("-");
  std::vector<PuzzleInput> inputs;
  for (const std::string& file : files) {
    std::string text, error;
    if (!readFile(file, text, error)) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
      return kExitUsage;
    }
    // Puzzles of all files go into one list, so the numbers printed later run on from file to
    // file.
    for (PuzzleInput& in : readPuzzles(text)) inputs.push_back(std::move(in));
  }
  bool bad = false, gaveUp = false;
  for (size_t n = 0; n < inputs.size(); ++n) {
    PuzzleInput& in = inputs[n];
    if (!in.error.empty()) {
      std::printf("puzzle %zu: %s\n", n + 1, in.error.c_str());
      bad = true;
      continue;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const SolveResult r = solve(in.puzzle, limit, budget);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::string verdict;
    // The wording depends on what the limit can prove. With a limit of 2, one solution is "one
    // solution" and two are "at least 2 solutions"; with 5, three found are "3 solutions", an
    // exact count. With a limit of 1 the search stops at the first, so it says "1 solution
    // (stopped at the limit)" and claims nothing about uniqueness.
    if (!r.exhausted) {
      verdict = "gave up after " + std::to_string(r.nodes) + " nodes";
      if (r.count > 0) verdict += ", " + std::to_string(r.count) + " solution" + (r.count == 1 ? "" : "s") + " found so far";
    } else if (r.count == 0) verdict = "no solution";
    else if (r.count == 1 && limit > 1) verdict = "one solution";
    else if (r.count >= limit && limit > 1) verdict = "at least " + std::to_string(r.count) + " solutions";
    else verdict = std::to_string(r.count) + " solution" + (r.count == 1 ? "" : "s") +
                   (r.count >= limit ? " (stopped at the limit)" : "");
    // When the search gave up, the verdict already names the node count, so only the time is
    // added.
    if (r.exhausted)
      std::printf("puzzle %zu: %s (%llu nodes, %.2f ms)\n", n + 1, verdict.c_str(), static_cast<unsigned long long>(r.nodes), ms);
    else
      std::printf("puzzle %zu: %s (%.2f ms)\n", n + 1, verdict.c_str(), ms);
    // The result keeps at most two solutions, however high the count went.
    for (const auto& ropes : r.found) printSolution(in, ropes);
    // Two solutions disprove uniqueness even if the budget ran out afterwards, whereas finding
    // none counts as bad only after a complete search. One solution with the budget spent is left
    // undecided.
    if (r.count > 1 || (r.exhausted && r.count == 0)) bad = true;
    else if (!r.exhausted) gaveUp = true;
  }
  return bad ? kExitBad : gaveUp ? kExitGaveUp : 0;
}

// Splits at the first `sep` and writes `a` and `b` only when both halves are numbers: "10x8" at
// 'x' gives 10 and 8. With '-' as separator "-3-5" fails on its empty first half, but "3--5" gives
// 3 and -5, so callers must check the order and range themselves.
bool parsePair(const std::string& text, char sep, int& a, int& b) {
  const size_t at = text.find(sep);
  if (at == std::string::npos) return false;
  int32_t x = 0, y = 0;
  if (!strToInt(text.substr(0, at), x) || !strToInt(text.substr(at + 1), y)) return false;
  a = x, b = y;
  return true;
}

// A decimal seed from 0 to 2^64 - 1, digits only (no sign, no wrap-around).
bool parseSeed(const std::string& text, uint64_t& seed) {
  // The largest 64-bit value has 20 digits, so longer text is refused outright, even if it is only
  // padded with zeros.
  if (text.empty() || text.size() > 20) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  // strtoull does not clear errno on success, and its overflow result is also a valid seed. Only a
  // fresh ERANGE tells 18446744073709551615 from a larger 20-digit number.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || *end) return false;
  seed = uint64_t(v);
  return true;
}

// Reads a whole number from `text` into `value` when it lies in [low, high].
bool inRange(const std::string& text, int low, int high, int& value) {
  // Goes through a local so that a refused number leaves `value`, often an option's default,
  // unchanged.
  int32_t v = 0;
  if (!strToInt(text, v) || v < low || v > high) return false;
  value = v;
  return true;
}

// Collects the options, checks those that depend on each other, then generates. Level lines alone
// go to stdout while grades, timing and errors go to stderr, so the output can be redirected
// straight into a level file.
int runGenerate(const std::vector<std::string>& args) {
  GenerateOptions o;
  bool haveSize = false, stats = false;
  auto refuse = [](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return kExitUsage;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--stats") {
      stats = true;
      continue;
    }
    // Apart from --stats, each option takes the next argument as its value, so one at the end of
    // the line is refused here. Searching backwards from position 0 can match only at the start,
    // which makes rfind a test for the "--" prefix.
    if (i + 1 >= args.size() || a.rfind("--", 0) != 0) {
      std::fprintf(stderr, "bad option '%s'\n%s", a.c_str(), kUsage);
      return kExitUsage;
    }
    const std::string& value = args[++i];
    int v = 0;
    if (a == "--size") {
      if (!parsePair(value, 'x', o.columns, o.rows) || o.columns < kMinSide || o.columns > kMaxSide ||
          o.rows < kMinSide || o.rows > kMaxSide)
        return refuse("--size CxR needs sides from 2 to 15");
      haveSize = true;
    } else if (a == "--count") {
      if (!inRange(value, 1, kMaxCount, o.count)) return refuse("--count needs a number from 1 to 10000");
    } else if (a == "--seed") {
      if (!parseSeed(value, o.seed)) return refuse("--seed needs a decimal number from 0 to 18446744073709551615");
    } else if (a == "--tunnels") {
      if (!inRange(value, 0, kMaxSide * kMaxSide, o.tunnels)) return refuse("--tunnels needs a number from 0 to 225");
    } else if (a == "--ropes") {
      // A minimum of 0 is refused since in the options 0 stands for a number chosen from the board
      // size; leaving --ropes out is the way to ask for that.
      if (!parsePair(value, '-', o.minRopes, o.maxRopes) || o.minRopes < 1 || o.minRopes > o.maxRopes ||
          o.maxRopes > kMaxRopes)
        return refuse("--ropes MIN-MAX needs 1 <= MIN <= MAX <= 16");
    } else if (a == "--decisions") {
      if (!inRange(value, 0, 100, o.decisions)) return refuse("--decisions needs a percentage from 0 to 100");
    } else if (a == "--effort") {
      // Read into an int first because inRange writes an int and the option is a 64-bit count.
      if (!inRange(value, 1, kMaxEffort, v)) return refuse("--effort needs a number from 1 to 20000");
      o.effort = uint64_t(v);
    } else if (a == "--checks") {
      if (!inRange(value, 1, kMaxChecks, v)) return refuse("--checks needs a number from 1 to 10000000");
      o.checks = uint64_t(v);
    } else if (a == "--threads") {
      if (!inRange(value, 1, kMaxThreads, o.threads)) return refuse("--threads needs a number from 1 to 256");
    } else if (a == "--longest") {
      if (!inRange(value, kShortestRope, kMaxSide * kMaxSide, o.longest))
        return refuse("--longest needs a number of cells from 3 to 225");
    } else if (a == "--blocks") {
      // MAX, or MIN-MAX to ask for levels in which a rope lies alongside itself.
      if (value.find('-') == std::string::npos) {
        // A single number such as "4" sets the upper bound only, while "2-4" goes to the branch
        // below and sets both. A negative number contains '-' too and fails there on its empty
        // first half.
        if (!inRange(value, 0, kMaxSide * kMaxSide, o.blocks)) return refuse("--blocks needs MAX or MIN-MAX from 0 to 225");
      } else if (!parsePair(value, '-', o.minBlocks, o.blocks) || o.minBlocks < 0 || o.minBlocks > o.blocks ||
                 o.blocks > kMaxSide * kMaxSide) {
        return refuse("--blocks needs MAX or MIN-MAX from 0 to 225");
      }
    } else if (a == "--grade") {
      int low = 0, high = 0;
      if (!parsePair(value, '-', low, high) || low < 0 || low > high)
        return refuse("--grade MIN-MAX needs 0 <= MIN <= MAX");
      // Both bounds passed through strToInt, so neither can exceed 2147483647.
      o.gradeBounded = true, o.minGrade = uint64_t(low), o.maxGrade = uint64_t(high);
    } else if (a == "--avoid") {
      std::string text, error;
      if (!readFile(value, text, error)) {
        std::fprintf(stderr, "--avoid %s: %s\n", value.c_str(), error.c_str());
        return kExitUsage;
      }
      for (const std::string& line : splitLevelFile(text)) {
        Level level;
        // Lines of unsound shape are skipped without a message, and uniqueness is not tested here.
        // Giving --avoid more than once adds to the list.
        if (checkShape(parseLine(line), level).empty()) o.avoid.push_back(level);
      }
    } else if (a == "--page") {
      if (!inRange(value, 1, kMaxCount, o.page)) return refuse("--page needs a number from 1 to 10000");
    } else {
      std::fprintf(stderr, "bad option '%s'\n%s", a.c_str(), kUsage);
      return kExitUsage;
    }
  }
  // This check and the next wait until the loop is done, since --ropes may come before --size. A
  // 5x5 board has room for 25 / 3 = 8 ropes, so a minimum of 9 is refused; a maximum above 8 is
  // let through.
  if (!haveSize) return refuse("--size CxR with sides from 2 to 15 is required");
  // Every rope has at least kShortestRope cells, so a board holds at most cells / 3 of them.
  if (o.minRopes > o.columns * o.rows / kShortestRope)
    return refuse("--ropes: a rope needs at least three cells, so this board holds fewer ropes");
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<GeneratedLevel> made = generate(o);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (size_t i = 0; i < made.size(); ++i) {
    const GeneratedLevel& g = made[i];
    // A level without ropes marks a failed generation. The run stops at the first one, and lines
    // printed before it stay on stdout.
    if (g.level.ropes.empty()) {
      std::fprintf(stderr, "generation stopped: no unique puzzle found within %llu checks for these options\n",
                   static_cast<unsigned long long>(g.checks));
      return kExitBad;
    }
    std::printf("%s\n", formatLine(g.level).c_str());
    if (stats)
      std::fprintf(stderr, "%s | effort %llu checks %llu\n", statsOf(g.level, g.grade).c_str(),
                   static_cast<unsigned long long>(g.effort), static_cast<unsigned long long>(g.checks));
  }
  std::fprintf(stderr, "generated %d levels %dx%d in %.2f s\n", o.count, o.columns, o.rows, s);
  return 0;
}

// Makes and judges the puzzles on worker threads, then prints them from this thread in date order,
// so the order of the output does not depend on which worker finishes first.
int runDaily(const std::vector<std::string>& args) {
  CivilDate from = dateOfDay(utcDayOf(int64_t(std::time(nullptr))));
  int days = 1, threads = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--from" && hasValue) {
      if (!parseDate(args[++i], from)) {
        std::fputs("--from needs a date YYYY-MM-DD\n", stderr);
        return kExitUsage;
      }
    } else if (a == "--days" && hasValue) {
      if (!inRange(args[++i], 1, 3660, days)) {
        std::fputs("--days needs a number from 1 to 3660\n", stderr);
        return kExitUsage;
      }
    } else if (a == "--threads" && hasValue) {
      if (!inRange(args[++i], 1, kMaxThreads, threads)) {
        std::fputs("--threads needs a number from 1 to 256\n", stderr);
        return kExitUsage;
      }
    } else {
      std::fprintf(stderr, "bad option '%s'\n%s", a.c_str(), kUsage);
      return kExitUsage;
    }
  }
  const int64_t first = daysSinceEpoch(from);
  // Both lists get their full size before the workers start. Each day has its own slot and nothing
  // is appended later, so the workers can write without a lock.
  std::vector<std::string> lines(static_cast<size_t>(days));
  std::vector<LineVerdict> verdicts(static_cast<size_t>(days));
  std::vector<std::thread> pool;
  for (int t = 0; t < std::min(threads, days); ++t) {
    // `t` is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the workers, which are joined below. dailyLevel and judge run on
    // several threads at once here, so they must not change shared state unguarded.
    pool.emplace_back([&, t] {
      // Days are dealt out in turn: with 10 days and 4 threads, worker 1 takes days 1, 5 and 9.
      // With fewer days than threads, one worker starts per day and its first step already leaves
      // the range.
      for (int d = t; d < days; d += threads) {
        const GeneratedLevel made = dailyLevel(dateOfDay(first + d));
        lines[size_t(d)] = made.level.ropes.empty() ? "" : formatLine(made.level);
        // Judges the formatted text rather than the level in memory, so the verdict is about the
        // very line that gets printed.
        verdicts[size_t(d)] = made.level.ropes.empty() ? LineVerdict{"no puzzle made", false} : judge(lines[size_t(d)]);
      }
    });
  }
  // Joining also makes the workers' writes visible here, so the loop below may read the lists
  // without a lock.
  for (std::thread& th : pool) th.join();
  int bad = 0, gaveUp = 0;
  for (int d = 0; d < days; ++d) {
    const std::string date = formatDate(dateOfDay(first + d));
    if (verdicts[size_t(d)].reason.empty()) {
      // A good day prints as "DATE LINE" and a failed one as "DATE: reason", both on stdout, so a
      // reader of the output can tell them apart by the colon after the date.
      std::printf("%s %s\n", date.c_str(), lines[size_t(d)].c_str());
    } else {
      std::printf("%s: %s\n", date.c_str(), verdicts[size_t(d)].reason.c_str());
      ++(verdicts[size_t(d)].gaveUp ? gaveUp : bad);
    }
  }
  std::fprintf(stderr, "%d daily puzzles from %s, %d bad, %d given up\n", days, formatDate(from).c_str(), bad, gaveUp);
  return bad ? kExitBad : gaveUp ? kExitGaveUp : 0;
}

}  // namespace

// Hands the arguments after the command name to that command and returns its result as the exit
// status. An unknown or absent command prints the usage text to stderr and counts as a usage
// error.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const std::string command = argv[1];
  // The check above ensures argc is at least 2, so this range is valid, and empty when only the
  // command was given.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "check") return runCheck(args);
  if (command == "solve") return runSolve(args);
  if (command == "generate") return runGenerate(args);
  if (command == "daily") return runDaily(args);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}
