#include "tasks/step_files.h"

#include <string>

#include "platform/dos/path_text.h"
#include "session/session.h"

namespace ov::tasks {
namespace {

store::Handle Open(const std::string& directory, const char* name, int mode) {
  std::string path = dos::JoinPath(directory, name);
  store::Handle handle = 0;
  const store::Status status = store::OpenFile(path, mode, &handle);
  // A file that is open already (kAlreadyOpen) is used at its handle.
  store::ReportIfFailed(std::string("open ") + name, 0, status);
  return handle;
}

}  // namespace

void StepFiles::OpenForReading() {
  const Session& s = TheSession();
  p1_ = Open(s.database_dir, "P1.DAT", store::kOpenReadOnly);
  p4_ = Open(s.activity_dir, "P4.DAT", store::kOpenReadOnly);
}

void StepFiles::OpenForWriting() {
  const Session& s = TheSession();
  p1_ = Open(s.database_dir, "P1.DAT", store::kOpenNormal);
  p4_ = Open(s.activity_dir, "P4.DAT", store::kOpenNormal);
}

void StepFiles::OpenCompanies() {
  p2_ = Open(TheSession().database_dir, "P2.DAT", store::kOpenReadOnly);
}

void StepFiles::Close() {
  for (store::Handle* h : {&p1_, &p2_, &p4_}) {
    if (*h != 0) (void)store::CloseFile(*h);
    *h = 0;
  }
}

}  // namespace ov::tasks
