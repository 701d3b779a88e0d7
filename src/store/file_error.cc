// The way out of a failure no caller can act on: the installed screen, then files shut down
// and the program ended.

#include "store/file_error.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/dos/host_error.h"
#include "platform/dos/path.h"
#include "platform/dos/streams.h"
#include "session/session.h"
#include "store/file_table.h"
#include "store/record_manager.h"

namespace ov::store {
namespace {

FileErrorScreens installed;

bool OnPassList(Status status) {
  return status == kAlreadyOpen || status == 0 || status == kKeyNotFound || status == kEndOfFile ||
         status == kRecordInUse;
}

std::string TrimmedFileName(Handle handle) {
  const FileControlBlock* fcb = Entry(handle);
  if (fcb == nullptr) return "?";
  std::string name = fcb->file_name;
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

}  // namespace

void InstallFileErrorScreens(const FileErrorScreens& screens) { installed = screens; }

void ShutDownFiles() {
  if (Initialised()) {
    for (Handle h = kFirstHandle; h <= kLastHandle; ++h) {
      if (Entry(h) != nullptr) (void)CloseFile(h);
    }
    Initialised() = false;
  }
  Status status = CloseAll();
  if (status != 0 && installed.close_error != nullptr) {
    installed.close_error(status);
  } else if (status != 0) {
    std::fprintf(stderr, "BTRIEVE ERROR: %d\n", status);
  }
  dos::CloseAllStreams();
}

void ReportIfFailed(std::string_view label, Handle handle, Status status) {
  (void)ReportFileError(label, handle, status);
}

Status ReportFileError(std::string_view label, Handle handle, Status status) {
  if (OnPassList(status)) {
    dos::ClearLastHostError();
    return status;
  }
  const std::string file = TrimmedFileName(handle);
  const int error = dos::LastHostError();
  if (installed.file_error != nullptr) {
    installed.file_error(status, file, label, error);
  } else {
    std::fprintf(stderr, "File Error: %d on file: %s on operation: %.*s (host error %d)\n", status,
                 file.c_str(), static_cast<int>(label.size()), label.data(), error);
  }

  Session& session = TheSession();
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
