// The runner with a real one-node Slurm cluster, started once for this
// whole program: the shared cases as a job array, and what only Slurm has.

#include "run_cases.h"
#include "slurm_cluster.h"

#include <gtest/gtest.h>

#include <memory>

namespace deckrun_testing {
namespace {

std::unique_ptr<SlurmCluster> cluster;

class ClusterEnvironment : public ::testing::Environment {
public:
  void SetUp() override { cluster = std::make_unique<SlurmCluster>(); }
  void TearDown() override { cluster.reset(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

// Without root, or with another Slurm on the ports, these tests are skipped;
// as root on a machine of its own a cluster that does not start is a fault.
std::string unavailable() {
  if (cluster->ready())
    return "";
  if (geteuid() != 0 || contains(cluster->problem(), "ports"))
    return "no Slurm cluster for the tests: " + cluster->problem();
  ADD_FAILURE() << "the test cluster did not start: " << cluster->problem();
  return cluster->problem();
}

INSTANTIATE_TEST_SUITE_P(Slurm, RunCases,
                         ::testing::Values(RunWay{"Slurm", {"--slurm"}, unavailable}),
                         [](const auto& info) { return std::string(info.param.name); });

class SlurmRun : public ::testing::Test {
protected:
  void SetUp() override {
    if (const std::string why = unavailable(); !why.empty())
      GTEST_SKIP() << why;
  }
};

TEST_F(SlurmRun, RefusedSubmissionShowsTheMessageAndRunsNothing) {
  WorkDir dir;
  writeStudy(2);
  const ProgramRun run = runDeckrun({"--slurm", "--partition", "nosuch"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.err, "deckrun: sbatch refused the array: ")) << run.err;
  EXPECT_TRUE(contains(run.err, "nosuch")) << run.err;
  EXPECT_FALSE(exists("0001.o"));
  EXPECT_FALSE(exists(".deckrun/slurm-array"));
}

TEST_F(SlurmRun, SubmittedWithoutWaitingAndReportedLater) {
  WorkDir dir;
  writeStudy(3);
  const ProgramRun submitted =
      runDeckrun({"--slurm", "--no-wait"}, {{"MCNP_STANDIN_FAIL", "0002.i"}});
  ASSERT_EQ(submitted.status, 0) << submitted.err;
  const std::string jobId = submitted.out.substr(0, submitted.out.find('\n'));
  EXPECT_FALSE(jobId.empty());
  EXPECT_EQ(jobId.find_first_not_of("0123456789"), std::string::npos) << submitted.out;

  // A local run would run the array's decks twice while it is on.
  ProgramRun status;
  ASSERT_TRUE(waitFor(30,
                      [&] {
                        status = runDeckrun({"--status"});
                        return contains(status.out, "2 done, 1 failed, 0 running, 0 pending");
                      }))
      << status.out << status.err;
  EXPECT_EQ(status.status, 1);
  EXPECT_TRUE(contains(status.out, "array " + jobId + " of 3 decks")) << status.out;
  EXPECT_TRUE(contains(status.out, "0002 failed: FAILED, exit status 1")) << status.out;
  EXPECT_TRUE(contains(status.out, "run on 0002.i failed")) << status.out;
}

TEST_F(SlurmRun, ALocalRunWaitsForTheArrayOfItsDirectory) {
  WorkDir dir;
  writeStudy(2);
  const ProgramRun submitted = runDeckrun({"--slurm", "--no-wait"}, {{"MCNP_STANDIN_SLEEP", "2"}});
  ASSERT_EQ(submitted.status, 0) << submitted.err;
  const ProgramRun local = runDeckrun({});
  EXPECT_EQ(local.status, 1);
  EXPECT_TRUE(contains(local.err, "is still running")) << local.err;
  std::system(("scancel " + submitted.out).c_str());
  EXPECT_TRUE(waitFor(15, [&] { return processesIn(dir.path()).empty(); }));
}

TEST_F(SlurmRun, ATaskCancelledFromOutsideIsReported) {
  WorkDir dir;
  writeStudy(2);
  Deckrun run({"--slurm"}, {{"MCNP_STANDIN_SLEEP", "1"}, {"MCNP_STANDIN_FAIL", ""}});
  std::string jobId;
  ASSERT_TRUE(waitFor(15, [&] {
    jobId = linesOf(readFile(".deckrun/slurm-array")).empty()
                ? ""
                : linesOf(readFile(".deckrun/slurm-array"))[0];
    return !jobId.empty() && exists(".deckrun/0002");
  }));
  std::system(("scancel " + jobId + "_1").c_str());
  const ProgramRun ended = run.wait(30);
  EXPECT_EQ(ended.status, 1) << ended.out << ended.err;
  EXPECT_TRUE(contains(ended.out, "0002 failed: CANCELLED")) << ended.out;
  EXPECT_TRUE(contains(ended.out, "1 done, 1 failed")) << ended.out;
}

// The controller stopped mid-array and never started again: the follower
// says once a minute how long it has been gone and goes on waiting; on
// SIGTERM it ends (within its 30 s) saying the array may still be queued
// and how to cancel it, and leaves no Slurm command behind.
// The controller is stopped for good, so the cluster is of no use after
// this case: CTest runs it alone, in a program of its own.
TEST_F(SlurmRun, AControllerGoneForGoodIsReportedAndAStopEndsTheFollower) {
  WorkDir dir;
  writeStudy(2);
  Deckrun run({"--slurm"}, {{"MCNP_STANDIN_SLEEP", "600"}});
  std::string jobId;
  ASSERT_TRUE(waitFor(30, [&] {
    const auto lines = linesOf(readFile(".deckrun/slurm-array"));
    jobId = lines.empty() ? "" : lines[0];
    return !jobId.empty() && exists(".deckrun/0001") && exists(".deckrun/0002");
  }));
  cluster->stopController();
  const std::string err = dir.path() + "/err.txt";
  EXPECT_TRUE(waitFor(240, [&] { return contains(readFile(err), "has not answered for"); }))
      << readFile(err);
  EXPECT_TRUE(run.running());
  run.signal(SIGTERM);
  const ProgramRun ended = run.wait(120);
  EXPECT_EQ(ended.status, 143) << ended.out << ended.err; // stopped by SIGTERM
  EXPECT_TRUE(contains(ended.err, "still following array " + jobId)) << ended.err;
  EXPECT_TRUE(contains(ended.err, "it may still be queued: scancel " + jobId + " cancels it"))
      << ended.err;
  for (const int pid : processesIn(dir.path())) {
    const std::string command = readFile("/proc/" + std::to_string(pid) + "/comm");
    for (const char* slurm : {"squeue", "scontrol", "scancel", "sbatch"})
      EXPECT_FALSE(contains(command, slurm)) << command << " outlived the follower";
  }
  // Without a controller nothing can cancel the array: its tasks, still
  // running in the study's folder, end with the test.
  for (const int pid : processesIn(dir.path()))
    ::kill(pid, SIGKILL);
}

// Submitted without waiting, the parts of a split deck end as tasks; the
// next run finds them complete and merges them, running nothing again.
TEST_F(SlurmRun, PartsOfAnArrayNotFollowedAreMergedByTheNextRun) {
  WorkDir dir;
  writeStudy(1);
  useTallyStandin(1);
  const std::string log = dir.path() + "/runs.log";
  const ProgramRun submitted =
      runDeckrun({"--slurm", "--no-wait", "--split", "3"}, {{"MCNP_STANDIN_LOG", log}});
  ASSERT_EQ(submitted.status, 0) << submitted.err;
  ASSERT_TRUE(waitFor(30, [&] { return linesOf(readFile(log)).size() == 3; })) << readFile(log);
  ASSERT_TRUE(waitFor(15, [] {
    return contains(runDeckrun({"--status"}).out, "3 done, 0 failed, 0 running, 0 pending");
  }));
  const ProgramRun merged = runDeckrun({"--split", "3"}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_EQ(merged.status, 0) << merged.out << merged.err;
  EXPECT_EQ(linesOf(readFile(log)).size(), 3u);
  EXPECT_TRUE(contains(readFile("0001.o"), "1.13333E-05 0.0454")) << readFile("0001.o");
}

} // namespace
} // namespace deckrun_testing
