#include "tasks/restart_file.h"

#include <unistd.h>

#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "ui/text.h"

namespace ov::tasks {
namespace {

constexpr char kRestartFileSuffix[] = "P7.RST";

bool Shared() { return TheSession().users > 1; }

// Whether this user may make files in the directory of the DOS path.
bool MayMakeFilesBeside(const std::string& path) {
  const std::string directory(dos::DirectoryPart(dos::HostPath(path)));
  return access(directory.empty() ? "." : directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string RestartFilePath() {
  const Session& s = TheSession();
  std::string user = s.user_id;
  ui::TrimRight(user);
  return dos::JoinPath(s.definitions_dir, user + kRestartFileSuffix);
}

RestartFile::RestartFile(const store::Handle& p7) : p7_(p7) {
  if (Shared()) (void)OpenOwn(/*make=*/false);
}

RestartFile::~RestartFile() {
  if (own_ != 0) store::ReportIfFailed("close", own_, store::CloseFile(own_));
}

store::Handle RestartFile::handle() const {
  if (in_memory_) return 0;
  return Shared() ? own_ : p7_;
}

bool RestartFile::OpenOwn(bool make) {
  if (own_ != 0) return true;
  if (in_memory_) return false;
  const std::string path = RestartFilePath();
  for (bool made = false;; made = true) {
    std::string open_path = path;
    store::Status status = store::OpenFile(open_path, store::kOpenNormal, &own_);
    if (status == 0) return true;
    own_ = 0;
    if (status != store::kFileNotFound || made || !make) {
      if (status != store::kFileNotFound && status != store::kAccessDenied) {
        store::ReportIfFailed("open restart", 0, status);
      }
      in_memory_ = make;
      return false;
    }
    status = MayMakeFilesBeside(path)
                 ? store::CreateFile(path, static_cast<int>(selection::kTaskKeyLength),
                                     static_cast<int>(selection::kRestartSize),
                                     static_cast<int>(selection::kRestartSize))
                 : store::kAccessDenied;
    if (status != 0) {
      if (status != store::kAccessDenied) store::ReportIfFailed("create restart", 0, status);
      in_memory_ = true;
      return false;
    }
  }
}

store::Status RestartFile::Read(std::string_view id, ByteSpan restart) {
  const store::Handle h = Shared() ? (OpenOwn(/*make=*/false) ? own_ : 0) : handle();
  if (h == 0) return store::kKeyNotFound;
  return store::ReportFileError("read", h,
                                store::ReadRecord(h, selection::RestartKey(id), restart));
}

void RestartFile::Write(std::string_view id, ConstByteSpan restart) {
  if (Shared() && !OpenOwn(/*make=*/true)) return;
  const store::Handle h = handle();
  if (h == 0) return;
  const store::Status status = store::WriteRecord(h, selection::RestartKey(id), restart);
  if (status == store::kAccessDenied) {
    in_memory_ = true;
    return;
  }
  store::ReportIfFailed("write", h, status);
}

void RestartFile::Delete(std::string_view id) {
  const store::Handle h = handle();
  if (h == 0) return;
  const store::Status status = store::DeleteRecord(h, selection::RestartKey(id));
  // Another user's record this user may not delete stays for them; this run keeps its own
  // in memory.
  if (status == store::kAccessDenied) {
    in_memory_ = true;
    return;
  }
  store::ReportIfFailed("delete", h, status);
}

}  // namespace ov::tasks
