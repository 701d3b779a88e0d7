// The start of ovmain on the demo installation: from starting the program to the whole first
// screen on its dump stream (headless, with no keys to read), beside the start of the SQLite
// shell on an empty database to its end (`sqlite3 :memory: .quit`). At the end the ratio
// ours / baseline is printed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "testing/programs.h"

extern char** environ;

namespace {

constexpr char kShell[] = "/usr/bin/sqlite3";

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "startup_bench: %s failed\n", what);
    std::exit(1);
  }
}

struct Fixture {
  std::filesystem::path dir;
  std::string comm;
  std::vector<std::string> env;  // headless, the dump stream on standard output

  Fixture() {
    char pattern[] = "/tmp/ov-startup-bench-XXXXXX";
    dir = mkdtemp(pattern);
    const std::string sys = (dir / "sys").string();
    Check(ov::testing::MakeDemo(sys) == 0, "ovsetup --demo");
    comm = (dir / "comm").string();
    Check(ov::testing::RunProgram(
              {ov::testing::OvPath(), "--system", sys, "--comm", comm, "--keep-comm", "/bin/true"},
              {dir.string(), {}, (dir / "ov.out").string()}) == 0,
          "ov --comm");
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("OV_CONSOLE=", 0) != 0 && entry.rfind("OV_SCREEN_DUMP=", 0) != 0) {
        env.push_back(entry);
      }
    }
    env.push_back("OV_CONSOLE=headless");
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// Starts argv in directory with standard input from /dev/null and standard output to
// out_fd; its process id.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& directory, int out_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> args, vars;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  args.push_back(nullptr);
  vars.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&actions);
  Check(rc == 0, "posix_spawn");
  return pid;
}

void Reap(pid_t pid, const char* what) {
  int status = 0;
  Check(waitpid(pid, &status, 0) == pid && WIFEXITED(status), what);
}

void FirstScreenOurs(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::vector<std::string> argv = {ov::testing::OvMainPath(), f.comm};
  for (auto _ : state) {
    int out[2];
    Check(pipe(out) == 0, "pipe");
    const pid_t pid = Spawn(argv, f.env, (f.dir / "sys").string(), out[1]);
    close(out[1]);
    // A screen dump ends with an empty line.
    std::string text;
    char buffer[4096];
    ssize_t n;
    while (text.find("\n\n") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    state.PauseTiming();
    Check(text.find("Database: SALES") != std::string::npos, "the first screen");
    close(out[0]);
    Reap(pid, "ovmain");
    state.ResumeTiming();
  }
}

void ShellBaseline(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (access(kShell, X_OK) != 0) {
    state.SkipWithError("no /usr/bin/sqlite3 (make deps installs it)");
    return;
  }
  const int null = open("/dev/null", O_WRONLY);
  for (auto _ : state) Reap(Spawn({kShell, ":memory:", ".quit"}, f.env, "/", null), "sqlite3");
  close(null);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (auto* run : {benchmark::RegisterBenchmark("FirstScreen/ovmain/ours", FirstScreenOurs),
                    benchmark::RegisterBenchmark("FirstScreen/ovmain/baseline", ShellBaseline)}) {
    run->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
  }
  TheFixture();
  ov::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
