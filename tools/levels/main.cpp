// strandix-levels: checks, solves and generates level files.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/Check.h"
#include "levels/Generator.h"
#include "levels/LevelFormat.h"
#include "levels/Puzzles.h"
#include "levels/Solver.h"

using namespace levels;

namespace {

const char* kUsage =
    "usage:\n"
    "  strandix-levels check FILE...\n"
    "      Checks every level of each file; prints FILE:INDEX: reason per bad level.\n"
    "  strandix-levels solve [--count N] [--budget N] [FILE...]\n"
    "      Solves level lines or grid pictures (a letter per endpoint, '.' per free cell,\n"
    "      top row first, pictures separated by blank lines) read from the files or stdin.\n"
    "      --count N counts solutions up to N (default 2: enough to tell unique from several).\n"
    "      --budget N gives up on a puzzle after N search nodes (default the check's budget).\n"
    "  strandix-levels generate --size CxR --count N --seed S [--tunnels K] [--ropes MIN-MAX]\n"
    "                           [--decisions PERCENT] [--effort N] [--threads T] [--stats]\n"
    "      Writes N unique-solution level lines to stdout, easiest first.\n";

bool readFile(const std::string& path, std::string& text) {
  if (path == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    text = all.str();
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

int runCheck(const std::vector<std::string>& files) {
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int bad = 0, total = 0;
  for (const std::string& file : files) {
    std::string text;
    if (!readFile(file, text)) {
      std::printf("%s: cannot read the file\n", file.c_str());
      ++bad;
      continue;
    }
    const std::vector<std::string> lines = splitLevelFile(text);
    if (lines.empty()) {
      std::printf("%s: no levels\n", file.c_str());
      ++bad;
    }
    for (size_t i = 0; i < lines.size(); ++i, ++total) {
      const std::string reason = judgeLine(lines[i]);
      if (!reason.empty()) {
        std::printf("%s:%zu: %s\n", file.c_str(), i, reason.c_str());
        ++bad;
      }
    }
  }
  std::fprintf(stderr, "%d levels in %zu files, %d bad\n", total, files.size(), bad);
  return bad ? 1 : 0;
}

void printSolution(const PuzzleInput& in, const std::vector<std::vector<int>>& ropes) {
  const int cols = in.puzzle.columns, rows = in.puzzle.rows;
  std::vector<char> cell(size_t(cols * rows), '?');
  const char* fallback = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (size_t r = 0; r < ropes.size(); ++r) {
    const char sym = r < in.symbols.size() ? in.symbols[r] : fallback[r % 36];
    for (size_t i = 0; i < ropes[r].size(); ++i) {
      const bool end = i == 0 || i + 1 == ropes[r].size();
      cell[size_t(ropes[r][i])] = end ? char(std::toupper(sym)) : char(std::tolower(sym));
    }
  }
  for (int y = rows - 1; y >= 0; --y) std::printf("  %.*s\n", cols, &cell[size_t(y * cols)]);
  std::printf("  %s\n", formatLine(Level{cols, rows, in.tunnels, ropes}).c_str());
}

int runSolve(const std::vector<std::string>& args) {
  int limit = 2;
  uint64_t budget = kCheckBudget;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--count" && i + 1 < args.size()) {
      int32_t v = 0;
      if (!strToInt(args[++i], v) || v < 1) {
        std::fputs("--count needs a positive number\n", stderr);
        return 2;
      }
      limit = v;
    } else if (args[i] == "--budget" && i + 1 < args.size()) {
      int32_t v = 0;
      if (!strToInt(args[++i], v) || v < 1) {
        std::fputs("--budget needs a positive number\n", stderr);
        return 2;
      }
      budget = uint64_t(v);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) files.push_back("-");
  std::vector<PuzzleInput> inputs;
  for (const std::string& file : files) {
    std::string text;
    if (!readFile(file, text)) {
      std::fprintf(stderr, "%s: cannot read the file\n", file.c_str());
      return 2;
    }
    for (PuzzleInput& in : readPuzzles(text)) inputs.push_back(std::move(in));
  }
  int status = 0;
  for (size_t n = 0; n < inputs.size(); ++n) {
    PuzzleInput& in = inputs[n];
    if (!in.error.empty()) {
      std::printf("puzzle %zu: %s\n", n + 1, in.error.c_str());
      status = 1;
      continue;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const SolveResult r = solve(in.puzzle, limit, budget);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::string verdict;
    if (!r.exhausted) {
      verdict = "gave up after " + std::to_string(r.nodes) + " nodes";
      if (r.count > 0) verdict += ", " + std::to_string(r.count) + " solution" + (r.count == 1 ? "" : "s") + " found so far";
    } else if (r.count == 0) verdict = "no solution";
    else if (r.count == 1 && limit > 1) verdict = "one solution";
    else if (r.count >= limit && limit > 1) verdict = "at least " + std::to_string(r.count) + " solutions";
    else verdict = std::to_string(r.count) + " solution" + (r.count == 1 ? "" : "s") +
                   (r.count >= limit ? " (stopped at the limit)" : "");
    if (r.exhausted)
      std::printf("puzzle %zu: %s (%llu nodes, %.2f ms)\n", n + 1, verdict.c_str(), static_cast<unsigned long long>(r.nodes), ms);
    else
      std::printf("puzzle %zu: %s (%.2f ms)\n", n + 1, verdict.c_str(), ms);
    for (const auto& ropes : r.found) printSolution(in, ropes);
    if (r.count != 1) status = 1;
  }
  return status;
}

bool parsePair(const std::string& text, char sep, int& a, int& b) {
  const size_t at = text.find(sep);
  if (at == std::string::npos) return false;
  int32_t x = 0, y = 0;
  if (!strToInt(text.substr(0, at), x) || !strToInt(text.substr(at + 1), y)) return false;
  a = x, b = y;
  return true;
}

int runGenerate(const std::vector<std::string>& args) {
  GenerateOptions o;
  bool haveSize = false, stats = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    int32_t v = 0;
    if (a == "--size" && hasValue && parsePair(args[++i], 'x', o.columns, o.rows)) {
      haveSize = true;
    } else if (a == "--count" && hasValue && strToInt(args[++i], v) && v > 0) {
      o.count = v;
    } else if (a == "--seed" && hasValue) {
      char* end = nullptr;
      const std::string& s = args[++i];
      o.seed = std::strtoull(s.c_str(), &end, 10);
      if (s.empty() || *end) {
        std::fputs("--seed needs a decimal number\n", stderr);
        return 2;
      }
    } else if (a == "--tunnels" && hasValue && strToInt(args[++i], v) && v >= 0) {
      o.tunnels = v;
    } else if (a == "--ropes" && hasValue && parsePair(args[++i], '-', o.minRopes, o.maxRopes)) {
    } else if (a == "--decisions" && hasValue && strToInt(args[++i], v) && v >= 0 && v <= 100) {
      o.decisions = v;
    } else if (a == "--effort" && hasValue && strToInt(args[++i], v) && v > 0) {
      o.effort = uint64_t(v);
    } else if (a == "--threads" && hasValue && strToInt(args[++i], v) && v > 0) {
      o.threads = v;
    } else if (a == "--stats") {
      stats = true;
    } else {
      std::fprintf(stderr, "bad option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (!haveSize || o.columns < kMinSide || o.columns > kMaxSide || o.rows < kMinSide || o.rows > kMaxSide) {
    std::fputs("--size CxR with sides from 2 to 15 is required\n", stderr);
    return 2;
  }
  if (o.minRopes < 0 || o.maxRopes > kMaxRopes || (o.maxRopes && o.minRopes > o.maxRopes) ||
      (o.maxRopes && o.minRopes < 1)) {
    std::fprintf(stderr, "--ropes MIN-MAX needs 1 <= MIN <= MAX <= %d\n", kMaxRopes);
    return 2;
  }
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<GeneratedLevel> made = generate(o);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  for (const GeneratedLevel& g : made) {
    if (g.level.ropes.empty()) {
      std::fputs("generation failed: no unique puzzle found for these options\n", stderr);
      return 1;
    }
    std::printf("%s\n", formatLine(g.level).c_str());
    if (stats) std::fprintf(stderr, "effort %llu ropes %zu\n", static_cast<unsigned long long>(g.effort), g.level.ropes.size());
  }
  std::fprintf(stderr, "generated %d levels %dx%d in %.2f s\n", o.count, o.columns, o.rows, s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "check") return runCheck(args);
  if (command == "solve") return runSolve(args);
  if (command == "generate") return runGenerate(args);
  std::fputs(kUsage, stderr);
  return 2;
}
