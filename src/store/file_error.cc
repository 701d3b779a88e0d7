// The file-error screen and the way out through it: shut down files.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dos/host_error.h"
#include "platform/dos/path.h"
#include "platform/dos/streams.h"
#include "session/session.h"
#include "store/file_table.h"
#include "store/record_manager.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::store {
namespace {

constexpr int kErrorAttribute = 15;
// Host error numbers the file-error screen names; larger ones have no text of their own.
constexpr int kLargestHostError = 4095;

bool OnPassList(Status status) {
  return status == kAlreadyOpen || status == 0 || status == kKeyNotFound || status == kEndOfFile ||
         status == kRecordInUse;
}

bool KnownHostError(int error) {
  return error >= 1 && error <= kLargestHostError &&
         dos::HostErrorText(error).rfind("Unknown error", 0) != 0;
}

std::string TrimmedFileName(Handle handle) {
  const FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return "?";
  std::string name = fcb->file_name;
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

void WaitForExitKey() {
  for (;;) {
    console::KeyCode key = ui::GetKey();
    if (key == console::kKeyEsc || key == 'X' || key == 'x') return;
  }
}

}  // namespace

void ShutDownFiles() {
  if (Initialised()) {
    for (Handle h = kFirstHandle; h <= kLastHandle; ++h) {
      if (Entry(h) != nullptr) (void)CloseFile(h);
    }
    Initialised() = false;
  }
  Status status = CloseAll();
  if (status != 0) {
    char text[32];
    std::snprintf(text, sizeof text, "BTRIEVE ERROR: %d", status);
    ui::WriteTextAt(20, 2, kErrorAttribute, text);
    (void)ui::GetKey();
  }
  dos::CloseAllStreams();
}

Status ReportFileError(std::string_view label, Handle handle, Status status) {
  if (OnPassList(status)) {
    dos::ClearLastHostError();
    return status;
  }
  Session& session = TheSession();
  ui::ClearRect(22, 1, 23, 78);
  std::string text = "File Error: " + std::to_string(status);
  text += " on file: " + TrimmedFileName(handle);
  text += " on operation: ";
  text += label;
  ui::WriteTextAt(22, 1, session.colours.message, text);
  const int error = dos::LastHostError();
  if (KnownHostError(error)) {
    ui::WriteTextAt(23, 1, session.colours.message,
                    "Last I/O Error: " + std::to_string(error) + " " + dos::HostErrorText(error));
  }
  ui::WriteTextAt(24, 2, session.colours.message, "Press Esc or X to Exit");
  WaitForExitKey();

  // The menu program's temporary comm files are not kept after a failure.
  if (session.comm_path.rfind("OVII", 0) == 0) {
    if (session.comm_file >= 0) close(session.comm_file);
    session.comm_file = -1;
    unlink(dos::HostPath(session.comm_path).c_str());
  }
  ShutDownFiles();
  session.screen_block.reset();
  console::EndProgram(0);
}

}  // namespace ov::store
