#include "ui/file_error_screen.h"

#include <cstdio>
#include <string>

#include "platform/console/keys.h"
#include "platform/dos/host_error.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::ui {
namespace {

constexpr int kErrorAttribute = 15;
// Host error numbers the file-error screen names; larger ones have no text of their own.
constexpr int kLargestHostError = 4095;

bool KnownHostError(int error) {
  return error >= 1 && error <= kLargestHostError &&
         dos::HostErrorText(error).rfind("Unknown error", 0) != 0;
}

}  // namespace

void ShowFileError(int status, std::string_view file, std::string_view operation, int host_error) {
  const int colour = TheSession().colours.message;
  ClearRect(22, 1, 23, 78);
  std::string text = "File Error: " + std::to_string(status);
  text += " on file: ";
  text += file;
  text += " on operation: ";
  text += operation;
  WriteTextAt(22, 1, colour, text);
  if (KnownHostError(host_error)) {
    WriteTextAt(
        23, 1, colour,
        "Last I/O Error: " + std::to_string(host_error) + " " + dos::HostErrorText(host_error));
  }
  WriteTextAt(24, 2, colour, "Press Esc or X to Exit");
  for (;;) {
    const console::KeyCode key = GetKey();
    if (key == console::kKeyEsc || key == 'X' || key == 'x') return;
  }
}

void ShowCloseError(int status) {
  char text[32];
  std::snprintf(text, sizeof text, "BTRIEVE ERROR: %d", status);
  WriteTextAt(20, 2, kErrorAttribute, text);
  (void)GetKey();
}

}  // namespace ov::ui
