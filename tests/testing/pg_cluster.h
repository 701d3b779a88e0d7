// A private PostgreSQL server for tests: initdb into a scratch directory, started on a Unix
// socket inside it (no TCP port is opened), stopped when the process that started it ends.
// One per test binary, shared by its tests, started when a test first asks for it. As root
// the server runs as the user postgres (or nobody), since it refuses to run as root.

#ifndef OV_TESTING_PG_CLUSTER_H_
#define OV_TESTING_PG_CLUSTER_H_

#include <glob.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace ov::testing {

class PgCluster {
 public:
  // The server of this test process, started on first use, stopped and removed when the
  // process that started it exits.
  static PgCluster& Instance() {
    static PgCluster* const cluster = [] {
      PgCluster* started = new PgCluster;
      std::atexit([] { Instance().End(); });
      return started;
    }();
    return *cluster;
  }
  // The running server, or null when its programs are not installed or it would not start
  // (why() says which).
  static PgCluster* Get() { return Instance().running_ ? &Instance() : nullptr; }
  const std::string& why() const { return why_; }

  // A libpq connection string for the server.
  std::string connection() const {
    return "host=" + socket_dir() + " port=" + kPort + " dbname=postgres user=ov";
  }
  // Makes directory a database directory on this server, in a schema of its own.
  void UseIn(const std::string& directory) const {
    static int count = 0;
    WriteFile(directory + "/SERVER.SYS", connection() + "\nschema t" + std::to_string(getpid()) +
                                             "_" + std::to_string(++count) + "\n");
  }

  // Stops the server at once, as a crash would (its clients lose their connections), and
  // starts it again. Both return whether they succeeded.
  bool Stop() {
    if (!running_ || getpid() != starter_) return !running_;
    running_ = !Run({bin_ + "/pg_ctl", "-D", data_dir(), "-m", "immediate", "-w", "stop"});
    return !running_;
  }
  bool Start() {
    running_ = Run({bin_ + "/pg_ctl", "-D", data_dir(), "-l", dir_ / "log", "-w", "-o",
                    "-k " + socket_dir() + " -c listen_addresses= -p " + kPort +
                        " -c fsync=off -c max_connections=60",
                    "start"});
    return running_;
  }

 private:
  static constexpr const char* kPort = "5432";

  PgCluster() {
    bin_ = ServerBin();
    if (bin_.empty()) {
      why_ = "PostgreSQL's server programs (initdb, pg_ctl) are not installed";
      return;
    }
    if (getuid() == 0) {
      const passwd* user = getpwnam("postgres");
      if (user == nullptr) user = getpwnam("nobody");
      if (user == nullptr) {
        why_ = "no user to run the server as (root may not)";
        return;
      }
      run_as_ = user->pw_name;
      if (chown(dir_.path().c_str(), user->pw_uid, user->pw_gid) != 0) {
        why_ = "cannot hand the server's directory to " + run_as_;
        return;
      }
    }
    if (!Run({bin_ + "/initdb", "-D", data_dir(), "-U", "ov", "--auth=trust", "-E", "UTF8",
              "--locale=C", "--no-sync"})) {
      why_ = "initdb failed: " + ReadFile(dir_ / "run.log");
      return;
    }
    if (!Start()) why_ = "the server did not start: " + ReadFile(dir_ / "log");
  }

  void End() {
    if (getpid() != starter_) return;
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_.path(), ignored);
  }

  std::string socket_dir() const { return dir_.path().string(); }
  std::string data_dir() const { return dir_ / "data"; }

  // The directory of initdb and pg_ctl: Debian keeps them in /usr/lib/postgresql/<version>/bin.
  static std::string ServerBin() {
    glob_t found;
    std::string bin;
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0) {
      std::vector<std::string> paths(found.gl_pathv, found.gl_pathv + found.gl_pathc);
      std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
      });
      bin = std::filesystem::path(paths.back()).parent_path().string();
    }
    globfree(&found);
    return bin;
  }

  // Runs a server program (as run_as_ when root), its output in run.log; whether it succeeded.
  bool Run(std::vector<std::string> argv) {
    if (!run_as_.empty()) argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", run_as_, "--"});
    ChildOptions options;
    options.output_file = dir_ / "run.log";
    options.env = {"LC_ALL=C", "PGDATA", "PGHOST", "PGPORT"};
    if (!run_as_.empty()) options.directory = "/";
    ChildProcess child(argv, options);
    child.CloseInput();
    return child.Wait(120) == 0;
  }

  TempDir dir_;
  std::string bin_;
  std::string run_as_;
  std::string why_;
  bool running_ = false;
  pid_t starter_ = getpid();
};

}  // namespace ov::testing

#endif  // OV_TESTING_PG_CLUSTER_H_
