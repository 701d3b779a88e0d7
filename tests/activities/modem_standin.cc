// A Hayes modem in numeric mode on a pseudo-terminal, for the dialer's tests:
//
//   modem_standin LOG [silent | hold-dial]
//
// prints the path of the terminal device the dialer is to open on a line of its own, then
// appends every byte it receives to LOG as it comes, echoes it and answers each command line
// ("AT...\r") with the result code "0\r" (OK). silent: neither echoes nor answers (a port with
// no modem behind it); hold-dial: leaves dial commands ("ATD...") unanswered, as a modem that
// is still dialling. It ends when its standard input closes.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The result of a command line, "" for none.
std::string Answer(std::string line, bool hold_dial) {
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!line.starts_with("AT")) return "";
  if (hold_dial && line.starts_with("ATD")) return "";
  return "0\r";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: modem_standin LOG [silent | hold-dial]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "";
  const bool silent = mode == "silent";
  const bool hold_dial = mode == "hold-dial";

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
  const char* device = ptsname(master);
  if (device == nullptr) return 1;
  // One end of the terminal stays open here, so that the device lives on between the
  // dialer's opens; its bytes pass unchanged from the start.
  const int terminal = open(device, O_RDWR | O_NOCTTY);
  termios settings{};
  if (terminal < 0 || tcgetattr(terminal, &settings) != 0) return 1;
  cfmakeraw(&settings);
  if (tcsetattr(terminal, TCSANOW, &settings) != 0) return 1;
  const int log = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  if (log < 0) return 1;
  std::printf("%s\n", device);
  std::fflush(stdout);

  std::string line;
  for (;;) {
    pollfd fds[] = {{master, POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) {
      char c;
      if (read(0, &c, 1) <= 0) return 0;
    }
    if ((fds[0].revents & POLLIN) == 0) continue;
    char received[256];
    const ssize_t n = read(master, received, sizeof received);
    if (n <= 0) continue;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = received[i];
      // Recorded before it is echoed: once the dialer has the echo, the log holds the byte.
      WriteAll(log, std::string_view(&c, 1));
      if (silent) continue;
      WriteAll(master, std::string_view(&c, 1));
      if (c != '\r') {
        line += c;
        continue;
      }
      WriteAll(master, Answer(line, hold_dial));
      line.clear();
    }
  }
}
