#pragma once

// A one-node Slurm cluster on this machine for tests and benchmarks: munged,
// slurmctld and slurmd started as root from a temporary folder (no systemd),
// stopped again by the process ids they recorded. When it cannot start (not
// root, Slurm or munge missing, the Slurm ports taken by another cluster)
// ready() is false and problem() says why. While it runs, SLURM_CONF points
// the Slurm commands at it.

#include "work_dir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

class SlurmCluster {
public:
  SlurmCluster() { problem_ = start(); }
  ~SlurmCluster() { stop(); }
  SlurmCluster(const SlurmCluster&) = delete;
  SlurmCluster& operator=(const SlurmCluster&) = delete;

  bool ready() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  const std::string& folder() const { return folder_; }

  // Stops the controller for good (the node and munged go on), as a
  // cluster whose controller went away.
  void stopController() {
    stopDaemon(controllerPid_);
    controllerPid_ = 0;
  }

private:
  static constexpr int kControllerPort = 6817;
  static constexpr int kNodePort = 6818;

  static bool portTaken(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool taken = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    close(probe);
    return taken;
  }

  static bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

  static std::string firstLineOf(const std::string& text) {
    return text.substr(0, text.find('\n'));
  }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  // Waits up to `seconds` for a condition checked every 50 ms.
  template <class Condition> static bool waitFor(double seconds, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  std::string start() {
    if (geteuid() != 0)
      return "the Slurm daemons need root";
    for (const char* program : {"munged", "mungekey", "slurmctld", "slurmd", "sinfo", "sbatch"})
      if (!shell(std::string("command -v ") + program + " >/dev/null 2>&1"))
        return std::string(program) + " is not installed (scripts/setup installs it)";
    if (portTaken(kControllerPort) || portTaken(kNodePort))
      return "the Slurm ports 6817/6818 are taken: another Slurm runs on this machine";

    char pattern[] = "/tmp/quorvelin-slurm-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      return "no temporary folder";
    folder_ = pattern;
    // munged wants its socket folder (and the way to it) open to everybody
    // and its key private.
    if (!shell("chmod 755 '" + folder_ + "' && cd '" + folder_ +
               "' && mkdir -m 700 key && mkdir -m 755 socket && mkdir state spool log"))
      return "cannot prepare " + folder_;
    if (!shell("mungekey --create --keyfile='" + path("key/munge.key") + "' 2>/dev/null"))
      return "mungekey failed";
    if (!shell("munged --socket='" + path("socket/munge.socket") + "' --key-file='" +
               path("key/munge.key") + "' --pid-file='" + path("munged.pid") + "' --log-file='" +
               path("log/munged.log") + "' --seed-file='" + path("key/munged.seed") + "'"))
      return "munged did not start (see " + path("log/munged.log") + ")";
    mungePid_ = pidFrom("munged.pid");

    writeFile(path("slurm.conf"), configuration());
    setenv("SLURM_CONF", path("slurm.conf").c_str(), 1);
    if (!shell("slurmctld -f '" + path("slurm.conf") + "'"))
      return "slurmctld did not start (see " + path("log/slurmctld.log") + ")";
    controllerPid_ = pidFrom("slurmctld.pid");
    if (!shell("slurmd -f '" + path("slurm.conf") + "'"))
      return "slurmd did not start (see " + path("log/slurmd.log") + ")";
    nodePid_ = pidFrom("slurmd.pid");
    if (mungePid_ <= 0 || controllerPid_ <= 0 || nodePid_ <= 0)
      return "a Slurm daemon wrote no pid file";
    const std::string idle = path("idle.txt");
    if (!waitFor(15, [&] {
          return shell("sinfo --noheader --format=%T >'" + idle + "' 2>/dev/null") &&
                 readFile(idle) == "idle\n";
        }))
      return "the Slurm node did not become idle (see " + path("log/slurmd.log") + ")";
    return "";
  }

  std::string configuration() const {
    // The node line as slurmd itself measures this machine, under the name
    // and address the controller reaches it by.
    const std::string measured = path("node.txt");
    shell("slurmd -C >'" + measured + "' 2>/dev/null");
    std::string node = firstLineOf(readFile(measured));
    node = "NodeName=localhost NodeAddr=127.0.0.1" + node.substr(node.find(' '));
    return "ClusterName=quorvelintest\n"
           "SlurmctldHost=localhost(127.0.0.1)\n"
           "SlurmUser=root\n"
           "SlurmdUser=root\n"
           "SlurmctldPort=6817\n"
           "SlurmdPort=6818\n"
           "AuthType=auth/munge\n"
           "CredType=cred/munge\n"
           "AuthInfo=socket=" +
           path("socket/munge.socket") +
           "\n"
           "StateSaveLocation=" +
           path("state") + "\nSlurmdSpoolDir=" + path("spool") +
           "\nSlurmctldPidFile=" + path("slurmctld.pid") + "\nSlurmdPidFile=" + path("slurmd.pid") +
           "\nSlurmctldLogFile=" + path("log/slurmctld.log") +
           "\nSlurmdLogFile=" + path("log/slurmd.log") +
           "\n"
           "ProctrackType=proctrack/linuxproc\n"
           "TaskPlugin=task/none\n"
           "JobAcctGatherType=jobacct_gather/none\n"
           "AccountingStorageType=accounting_storage/none\n"
           "SelectType=select/cons_tres\n"
           // Cores only: otherwise every task claims the node's whole memory
           // and the tasks run one at a time.
           "SelectTypeParameters=CR_Core\n"
           // Without it every scheduling wave waits 3 s.
           "SchedulerParameters=batch_sched_delay=0\n"
           "ReturnToService=2\n"
           "MpiDefault=none\n" +
           node +
           " State=UNKNOWN\n"
           "PartitionName=debug Nodes=localhost Default=YES MaxTime=INFINITE State=UP\n";
  }

  pid_t pidFrom(const std::string& name) const {
    pid_t pid = 0;
    waitFor(5, [&] {
      pid = static_cast<pid_t>(std::atol(readFile(path(name)).c_str()));
      return pid > 0;
    });
    return pid;
  }

  // Gone, or a zombie its new parent has not reaped yet.
  static bool ended(pid_t pid) {
    if (kill(pid, 0) != 0)
      return true;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
  }

  static void stopDaemon(pid_t pid) {
    if (pid <= 0)
      return;
    kill(pid, SIGTERM);
    if (!waitFor(10, [pid] { return ended(pid); }))
      kill(pid, SIGKILL);
  }

  // Ends every process working in the cluster's folder: the step daemons
  // of tasks that a stopped node leaves behind.
  void endStepsLeft() const {
    DIR* proc = opendir("/proc");
    if (proc == nullptr || folder_.empty())
      return;
    while (const dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0 || pid == getpid())
        continue;
      char cwd[4096];
      const std::string link = "/proc/" + std::string(entry->d_name) + "/cwd";
      const ssize_t size = readlink(link.c_str(), cwd, sizeof cwd - 1);
      if (size > 0 && std::string(cwd, static_cast<std::size_t>(size)).rfind(folder_ + "/", 0) == 0)
        kill(pid, SIGKILL);
    }
    closedir(proc);
  }

  void stop() {
    // The node first, so that no task outlives it; munged last, since the
    // others talk through it while they stop.
    stopDaemon(nodePid_);
    endStepsLeft();
    stopDaemon(controllerPid_);
    stopDaemon(mungePid_);
    unsetenv("SLURM_CONF");
    if (!folder_.empty())
      shell("rm -rf '" + folder_ + "'");
  }

  std::string problem_;
  std::string folder_;
  pid_t mungePid_ = 0;
  pid_t controllerPid_ = 0;
  pid_t nodePid_ = 0;
};

} // namespace testing_support
