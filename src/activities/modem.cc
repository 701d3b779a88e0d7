#include "activities/modem.h"

#include <chrono>

#include "messages/messages.h"
#include "platform/console/clock.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::activities {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kSettle(1000);    // before a command, and between the two set-ups
constexpr milliseconds kCharacter(120);  // for an echo or a response character
constexpr int kResponseTries = 10;
constexpr milliseconds kKeyboardLook(10);  // how often a wait looks at the keyboard
constexpr std::uint16_t kAnswering =
    kTransmitHoldingEmpty | kTransmitShiftEmpty | kDataSetReady | kClearToSend;
static_assert(kAnswering == 0x6030);

enum class Event { kByte, kKey, kTimeout };

// Waits until the port has a byte, a key is ready or `limit` has passed; a null port only
// waits for a key. Looking at the keyboard never ends a headless run, so the wait goes on to
// its end when the input is used up.
Event WaitForPortOrKey(SerialPort* port, Clock::time_point limit) {
  for (;;) {
    if (ui::KeyReady()) return Event::kKey;
    const auto left = limit - Clock::now();
    if (left <= Clock::duration::zero()) return Event::kTimeout;
    const int slice = static_cast<int>(
        std::chrono::duration_cast<milliseconds>(std::min<Clock::duration>(left, kKeyboardLook))
            .count());
    if (port != nullptr) {
      if (port->WaitForByte(slice)) return Event::kByte;
    } else {
      console::Sleep(slice);
    }
  }
}

// Waits `duration`; false as soon as Esc is pressed (other keys are dropped).
bool Settle(milliseconds duration) {
  const auto limit = Clock::now() + duration;
  while (WaitForPortOrKey(nullptr, limit) == Event::kKey) {
    if (ui::GetKey() == console::kKeyEsc) return false;
  }
  return true;
}

// Sends the characters one by one with their echo read back. With `keys_stop` a key pressed
// before a character stops the sending (the key is taken): false.
bool SendCharacters(SerialPort& port, std::string_view text, bool echo, int echo_column,
                    bool keys_stop) {
  const Session& s = TheSession();
  int column = echo_column;
  for (char c : text) {
    port.Drain();
    if (keys_stop && ui::KeyReady()) {
      (void)ui::GetKey();
      return false;
    }
    if (!port.Send(static_cast<std::uint8_t>(c))) return false;
    // A key pressed while the echo is awaited is seen before the next character.
    if (WaitForPortOrKey(&port, Clock::now() + kCharacter) == Event::kKey && !keys_stop) {
      (void)ui::GetKey();
    }
    const int echoed = port.Read();
    if (echo && echoed >= ' ' && echoed < 0x7f && column <= kModemLastColumn) {
      ui::WriteTextAt(kModemRow, column++, s.colours.message,
                      std::string(1, static_cast<char>(echoed)));
    }
  }
  return true;
}

// An initialisation string as the modem takes it: up to a NUL, without trailing blanks,
// ended by "\r"; "" when empty.
std::string SetupCommand(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return "";
  std::string command(text);
  if (!command.ends_with('\r')) command += '\r';
  return command;
}

bool TryPort(SerialPort& port, int number) {
  const Session& s = TheSession();
  FlushKeys();
  ui::ClearRect(kModemRow, kModemFirstColumn, kModemRow, kModemLastColumn);
  (void)messages::ShowMessageAt(kModemRow, 2, s.colours.message, kMessageLookingForModem,
                                {number + 1});
  if (!port.Open(number) || (port.Status() & kAnswering) == 0) return false;
  std::string first = SetupCommand(s.modem_setup1);
  if (first.empty()) first = "AT\r";
  const std::string second = SetupCommand(s.modem_setup2);
  if (SendString(port, first, false, 0) != kSent || !Settle(kSettle)) return false;
  if (!second.empty() && SendString(port, second, false, 0) != kSent) return false;
  return ReadResponse(port) == kResultOk && SendString(port, "AT\r", false, 0) == kSent;
}

}  // namespace

void FlushKeys() {
  while (ui::KeyReady()) (void)ui::GetKey();
}

SendResult SendString(SerialPort& port, std::string_view text, bool echo, int echo_column) {
  if (!Settle(kSettle)) return kNotSent;
  return SendCharacters(port, text, echo, echo_column, true) ? kSent : kNotSent;
}

int ReadResponse(SerialPort& port) {
  int last = 0;
  for (int tries = 0; tries < kResponseTries; ++tries) {
    const auto limit = Clock::now() + kCharacter;
    Event event;
    while ((event = WaitForPortOrKey(&port, limit)) == Event::kKey) {
      if (ui::GetKey() == console::kKeyEsc) return console::kKeyEsc;
    }
    if (event == Event::kTimeout) continue;
    const int received = port.Read();
    if (received < 0) continue;
    last = received & 0x7f;
    if (last == kResultOk) break;
  }
  return last;
}

void HangUp(SerialPort& port) {
  (void)Settle(kSettle);
  (void)SendCharacters(port, "ATH\r", false, 0, false);
}

bool InitialiseModem(SerialPort& port) {
  Session& s = TheSession();
  const int tried = s.com_port;
  bool found = (tried == kCom1 || tried == kCom2) && TryPort(port, tried);
  for (int number : {kCom1, kCom2}) {
    if (found) break;
    if (number == tried) continue;
    if (TryPort(port, number)) {
      s.com_port = number;
      found = true;
    }
  }
  if (!found) {
    s.com_port = -1;
    return false;
  }
  s.modem_ready = 1;
  return true;
}

}  // namespace ov::activities
