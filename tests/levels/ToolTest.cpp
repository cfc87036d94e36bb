// The level tool's command line on hostile and edge input: every run ends within its bounds,
// with a clear message and an exit status that tells sound (0), bad (1), refused or misused (2)
// and given up (3) apart.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct ToolRun {
  int status = -1;  // the exit status; -1 when the tool did not exit normally (a crash, an abort)
  std::string output;
};

// Runs the tool with `args` (a shell command line) and gathers stdout and stderr.
ToolRun tool(const std::string& args) {
  const std::string command = std::string(STRANDIX_BINARY_DIR "/tools/levels/strandix-levels ") + args + " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> chunk;
  size_t n = 0;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.output.append(chunk.data(), n);
  const int raw = pclose(pipe);
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  return run;
}

const std::string kData = STRANDIX_SOURCE_DIR "/tests/levels/";

struct Case {
  const char* args;
  int status;
  const char* says;
};

TEST(ToolTest, HostileOptionsAndInputsEndWithinTheirBounds) {
  const Case cases[] = {
      // A proof given up with one solution found is not a unique puzzle.
      {"solve --budget 1000 SLOW", 3, "gave up after 1"},
      {"solve --count 1000000 SLOW", 2, "--count needs a number from 1 to 10000"},
      {"solve < /dev/zero", 2, "more than 16 MiB, refused"},
      {"check /dev/zero", 1, "/dev/zero: more than 16 MiB, refused"},
      {"generate --size 5x5 --count 2147483647", 2, "--count needs a number from 1 to 10000"},
      {"generate --size 5x5 --threads 100000", 2, "--threads needs a number from 1 to 256"},
      {"generate --size 15x15 --effort 2147483647", 2, "--effort needs a number from 1 to 20000"},
      {"generate --size 5x5 --seed 18446744073709551616", 2, "--seed needs a decimal number"},
      {"generate --size 5x5 --seed -1", 2, "--seed needs a decimal number"},
      {"generate --size 5x5 --ropes 9-9", 2, "a rope needs at least three cells"},
      {"generate --size 5x5 --ropes 0-3", 2, "--ropes MIN-MAX needs 1 <= MIN <= MAX <= 16"},
      {"generate --size 16x5", 2, "--size CxR needs sides from 2 to 15"},
      {"generate --size 5x5 --count", 2, "bad option '--count'"},
      // A rope count the generator cannot reach stops at the budget and says so.
      {"generate --size 15x15 --ropes 1-1 --checks 300", 1, "generation stopped: no unique puzzle found within"},
  };
  for (const Case& c : cases) {
    std::string args = c.args;
    const size_t slow = args.find("SLOW");
    if (slow != std::string::npos) args.replace(slow, 4, kData + "slow_proof.txt");
    const ToolRun run = tool(args);
    EXPECT_EQ(run.status, c.status) << args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << args << "\n" << run.output;
  }
}

TEST(ToolTest, OverlongLinesAreRefusedNotRead) {
  const std::string path = std::string(STRANDIX_BINARY_DIR) + "/tool_test_long_line.txt";
  FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs("5,5,0,0,0;0", out);
  for (int i = 0; i < 5000; ++i) std::fputs(",1", out);
  std::fputs("\n", out);
  std::fclose(out);
  const ToolRun check = tool("check " + path);
  EXPECT_EQ(check.status, 1) << check.output;
  EXPECT_NE(check.output.find(":0: a line longer than 8192 characters"), std::string::npos) << check.output;
  const ToolRun solve = tool("solve " + path);
  EXPECT_EQ(solve.status, 1) << solve.output;
  EXPECT_NE(solve.output.find("puzzle 1: a line longer than 8192 characters"), std::string::npos) << solve.output;
  std::remove(path.c_str());
}

}  // namespace
