// A real terminal for tests: a detached tmux session (80 x 25 unless told) on a private server,
// keys sent with send-keys, the screen read back with capture-pane. The server is killed when the
// session object goes.

#ifndef OV_TESTING_TMUX_SESSION_H_
#define OV_TESTING_TMUX_SESSION_H_

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ov::testing {

struct CommandOutput {
  int exit_code = -1;  // 127 when the program could not be started
  std::string text;    // standard output and error
};

inline CommandOutput RunCommand(const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    unsetenv("TMUX");  // the tests may themselves run inside tmux
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  CommandOutput output;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) output.text.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  output.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

class TmuxSession {
 public:
  static bool Available() { return RunCommand({"tmux", "-V"}).exit_code == 0; }

  TmuxSession() {
    static int sessions = 0;
    socket_ = "ov-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  }
  ~TmuxSession() {
    Tmux({"kill-server"});
    if (!socket_path_.empty()) unlink(socket_path_.c_str());  // the server leaves it behind
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs a shell command in the pane, of `columns` x `rows`. The pane stays for a while
  // after the command ends so that what it left on the screen can be read.
  bool Start(const std::string& command, int columns = 80, int rows = 25) {
    if (Tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-s",
              "t", "sh", "-c", command + "; sleep 600"})
            .exit_code != 0)
      return false;
    socket_path_ = Tmux({"display-message", "-p", "#{socket_path}"}).text;
    socket_path_.erase(socket_path_.find_last_not_of('\n') + 1);
    return true;
  }

  // Makes the terminal `columns` x `rows`, as a user resizing the window does.
  bool Resize(int columns, int rows) {
    return Tmux({"resize-window", "-t", "t", "-x", std::to_string(columns), "-y",
                 std::to_string(rows)})
               .exit_code == 0;
  }

  // Keys in send-keys' names ("F1", "C-a", "Escape").
  void SendKeys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), {"send-keys", "-t", "t"});
    Tmux(keys);
  }

  // The screen's lines; with_escapes adds the colour codes.
  std::string Screen(bool with_escapes = false) {
    if (with_escapes) return Tmux({"capture-pane", "-p", "-e", "-t", "t"}).text;
    return Tmux({"capture-pane", "-p", "-t", "t"}).text;
  }

  // One line of the screen, trailing blanks removed.
  std::string Row(int row) {
    std::istringstream in(Screen());
    std::string line;
    for (int i = 0; i <= row; ++i)
      if (!std::getline(in, line)) return "";
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }

  // Polls the screen until it contains the text; false after a generous deadline.
  bool WaitFor(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      CommandOutput screen = Tmux({"capture-pane", "-p", "-t", "t"});
      if (screen.exit_code != 0) return false;  // the session is gone
      if (screen.text.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The process id of the pane's shell.
  std::string ShellPid() {
    std::string pid = Tmux({"display-message", "-p", "-t", "t", "#{pane_pid}"}).text;
    pid.erase(pid.find_last_not_of('\n') + 1);
    return pid;
  }

  CommandOutput Tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    return RunCommand(arguments);
  }

 private:
  std::string socket_;
  std::string socket_path_;
};

// The cells of one row of a screen captured with colour codes, as "foreground/background"
// in the terminal's colour numbers (-1: the terminal's own) with "+bold", "+blink",
// "+underline" and "+reverse"; one entry per character. (The codes only mark changes, so the
// whole screen up to the row is read.)
inline std::vector<std::string> CellColours(const std::string& screen, int row) {
  std::vector<std::string> cells;
  int foreground = -1, background = -1;
  bool bold = false, blink = false, underline = false, reverse = false;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != '\x1b') {
      if (screen[i] == '\n' && row-- == 0) break;
      // One entry per character: the continuation bytes of UTF-8 add none.
      if (row == 0 && screen[i] != '\n' && (screen[i] & 0xC0) != 0x80)
        cells.push_back(std::to_string(foreground) + "/" + std::to_string(background) +
                        (bold ? "+bold" : "") + (blink ? "+blink" : "") +
                        (underline ? "+underline" : "") + (reverse ? "+reverse" : ""));
      continue;
    }
    std::size_t end = screen.find('m', i);
    std::vector<int> codes;
    std::string parameters = screen.substr(i + 2, end - i - 2);
    std::size_t start = 0;
    do {
      std::size_t semicolon = parameters.find(';', start);
      codes.push_back(std::atoi(parameters.substr(start, semicolon - start).c_str()));
      start = semicolon == std::string::npos ? semicolon : semicolon + 1;
    } while (start != std::string::npos);
    for (std::size_t k = 0; k < codes.size(); ++k) {
      int c = codes[k];
      if (c == 0) foreground = background = -1, bold = blink = underline = reverse = false;
      if (c == 1) bold = true;
      if (c == 4) underline = true;
      if (c == 5) blink = true;
      if (c == 7) reverse = true;
      if (c >= 30 && c <= 37) foreground = c - 30;
      if (c >= 40 && c <= 47) background = c - 40;
      if (c >= 90 && c <= 97) foreground = c - 90 + 8;
      if (c >= 100 && c <= 107) background = c - 100 + 8;
      if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
        (c == 38 ? foreground : background) = codes[k + 2];
        k += 2;
      }
    }
    i = end;
  }
  return cells;
}

// A shell command that runs `program` in the given terminal type and afterwards shows its
// exit status and the terminal modes that must be back (flow control, line editing, echo):
// "status 0\nixon icanon echo restored". The shell outlives a Ctrl-C that ends the program.
inline std::string WithRestoreCheck(const std::string& term, const std::string& program) {
  return "trap true INT; env OV_CONSOLE=terminal TERM=" + term + " " + program +
         "; echo \"status $?\"; stty -a | tr ' ' '\\n' | grep -x -e ixon -e icanon -e echo "
         "| tr '\\n' ' '; echo restored";
}

}  // namespace ov::testing

#endif  // OV_TESTING_TMUX_SESSION_H_
