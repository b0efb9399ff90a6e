// A program called by the runner (sbatch, squeue, scontrol, scancel): what
// it printed, and a program that outlasts its time limit killed with
// everything it started.

#include "program_call.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

namespace {

sigset_t noSignals() {
  sigset_t mask;
  sigemptyset(&mask);
  return mask;
}

TEST(ProgramCall, KeepsWhatTheProgramPrinted) {
  const deckrun::ProgramOutput output =
      deckrun::callProgram({"sh", "-c", "echo out; echo err >&2; exit 3"}, noSignals());
  EXPECT_TRUE(output.found);
  EXPECT_FALSE(output.timedOut);
  EXPECT_EQ(output.out, "out\n");
  EXPECT_EQ(output.err, "err\n");
  EXPECT_FALSE(output.succeeded());
  EXPECT_FALSE(deckrun::callProgram({"no-such-program-here"}, noSignals()).found);
}

// A command that hangs (a Slurm command waiting on a controller that is
// gone), with a child of its own holding the pipes: both are killed at the
// limit, and the child's process id names no process afterwards.
TEST(ProgramCall, AProgramPastItsTimeLimitIsKilledWithItsChildren) {
  const deckrun::ProgramOutput output = deckrun::callProgram(
      {"sh", "-c", "sleep 1000 & echo $!; wait"}, noSignals(), std::chrono::milliseconds(1000));
  EXPECT_TRUE(output.timedOut);
  EXPECT_FALSE(output.succeeded());
  // On a machine so loaded that the shell had not said its child's id
  // within the limit, the group was killed before there was one to check.
  if (output.out.empty())
    return;
  const int child = std::stoi(output.out);
  ASSERT_GT(child, 0);
  // Killed with its group (the signal reaches it a moment later); reaped
  // by whoever adopted it, or a zombie until then: in either case it runs
  // no more.
  const auto runs = [child] {
    if (kill(child, 0) != 0)
      return false;
    std::string stat;
    if (FILE* file = std::fopen(("/proc/" + std::to_string(child) + "/stat").c_str(), "r")) {
      char buffer[512] = {};
      stat = std::fgets(buffer, sizeof buffer, file) ? buffer : "";
      std::fclose(file);
    }
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool running = runs();
  while (running && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    running = runs();
  }
  EXPECT_FALSE(running) << "the program's child outlived the call";
}

} // namespace
