// ovsetup --force over an installation, killed as it is about to make each of its changes to
// a directory (entries made, renamed or removed): the installation is then the old one or the
// new one whole, with the users' own files, and the next run removes what the killed one left.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::setup {
namespace {

namespace fs = std::filesystem;

// The system calls that add, rename or remove directory entries. unlinkat counts only when
// it removes a directory.
constexpr long kDirectoryCalls[] = {
#ifdef SYS_rename
    SYS_rename,    SYS_mkdir,  SYS_rmdir,   SYS_link,
#endif
#ifdef SYS_renameat
    SYS_renameat,
#endif
    SYS_renameat2, SYS_linkat, SYS_mkdirat, SYS_unlinkat,
};

// In the child: hands the calls of kDirectoryCalls to the tracer, and no other.
void TraceDirectoryCalls() {
  constexpr std::size_t n = std::size(kDirectoryCalls);
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  for (std::size_t i = 0; i < n; ++i) {
    // A match jumps past the other tests and the ALLOW, to the TRACE.
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K,
                               static_cast<std::uint32_t>(kDirectoryCalls[i]),
                               static_cast<std::uint8_t>(n - i), 0));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  const sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    _exit(126);
  }
}

struct TracedRun {
  int calls = 0;        // the calls that change directories, up to the one it was killed at
  bool killed = false;  // killed as it was about to make call number kill_at
  int exit_code = -1;   // when it ended by itself
};

// Runs the program traced, its output into `output`, and kills it as it is about to make its
// kill_at-th call that changes directories.
TracedRun RunKilledAt(const std::vector<std::string>& argv, int kill_at,
                      const std::string& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // A sanitizer build's leak check stops the world with ptrace, which a traced program
    // cannot.
    const char* options = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    TraceDirectoryCalls();
    execv(args[0], args.data());
    _exit(127);
  }
  TracedRun run;
  int status = 0;
  waitpid(pid, &status, 0);
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACESECCOMP | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  int pass_on = 0;
  for (;;) {
    ptrace(PTRACE_CONT, pid, nullptr, pass_on);
    pass_on = 0;
    if (waitpid(pid, &status, 0) != pid) break;
    if (WIFEXITED(status)) {
      run.exit_code = WEXITSTATUS(status);
      break;
    }
    if (WIFSIGNALED(status)) break;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
      __ptrace_syscall_info call;
      if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call) <= 0 ||
          call.op != PTRACE_SYSCALL_INFO_SECCOMP ||
          (call.seccomp.nr == SYS_unlinkat && !(call.seccomp.args[2] & AT_REMOVEDIR)) ||
          ++run.calls != kill_at) {
        continue;
      }
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) == pid && !WIFSIGNALED(status) && !WIFEXITED(status)) {
      }
      run.killed = true;
      break;
    }
    // The exec's stop is the tracer's; any other signal is the program's.
    if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) pass_on = WSTOPSIG(status);
  }
  return run;
}

// Every file under dir (links as their targets) with its bytes, less the shared-memory
// files, whose bytes differ from run to run.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      files[name + "/"] = "";
    } else if (!name.ends_with("-shm")) {
      files[name] = ov::testing::ReadFile(entry.path());
    }
  }
  return files;
}

int HiddenBuilds(const fs::path& dir) {
  int builds = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    builds += entry.path().filename().string().starts_with(".ovsetup");
  }
  return builds;
}

TEST(ReplaceTest, KilledAtEachStepLeavesOneInstallationWhole) {
  ov::testing::TempDir dir;
  const std::string versions[] = {"3", "6"};  // contacts of the old and the new installation
  std::map<std::string, std::string> whole[2];
  for (int v = 0; v < 2; ++v) {
    const std::string made = dir / ("made" + versions[v] + "/sys");
    ASSERT_EQ(ov::testing::RunProgram({ov::testing::OvSetupPath(), "--generate", versions[v], made},
                                      {"/", {}, dir / "out"}),
              0);
    whole[v] = Files(made);
  }
  const fs::path site = dir / "site";
  const fs::path sys = site / "sys";
  ASSERT_EQ(
      ov::testing::RunProgram({ov::testing::OvSetupPath(), "--generate", versions[0], sys.string()},
                              {"/", {}, dir / "out"}),
      0);
  const std::map<std::string, std::string> own = {
      {"NOTES.TXT", "the user's notes"}, {"SALES/LETTER.TXT", "a letter"}, {"MINE/", ""},
      {"MINE/LIST.TXT", "a list"},       {"DOCS/REPORT.DOC", "a report"},
  };
  fs::create_directory(sys / "MINE");
  for (const auto& [name, bytes] : own) {
    if (!name.ends_with("/")) ov::testing::WriteFile(sys / name, bytes);
  }

  int now = 0;  // the installation in place
  for (int kill_at = 1;; ++kill_at) {
    const int next = 1 - now;
    const TracedRun run = RunKilledAt(
        {ov::testing::OvSetupPath(), "--generate", versions[next], sys.string(), "--force"},
        kill_at, dir / "out");
    std::map<std::string, std::string> files = Files(sys);
    for (const auto& [name, bytes] : own) {
      EXPECT_EQ(files[name], bytes) << name << ", killed at call " << kill_at;
      files.erase(name);
    }
    ASSERT_TRUE(files == whole[now] || files == whole[next])
        << "killed at call " << kill_at << " of " << run.calls;
    now = files == whole[next] ? next : now;
    if (!run.killed) {
      EXPECT_EQ(run.exit_code, 0) << ov::testing::ReadFile(dir / "out");
      EXPECT_EQ(now, next);
      EXPECT_EQ(HiddenBuilds(site), 0);
      EXPECT_GT(kill_at, 5);
      break;
    }
    // The killed run's build, or its old installation, at most: the earlier ones are gone.
    EXPECT_LE(HiddenBuilds(site), 1) << "killed at call " << kill_at;
  }
}

}  // namespace
}  // namespace ov::setup
