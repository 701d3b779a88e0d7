/*
 * Keeps the one process-wide builder that BuildSelection calls, starting with a default that makes
 * an empty sort file so the call works before any builder is installed, and names and deletes the
 * user's file.
 */
#include "selection/selection_file.h"

#include <unistd.h>

#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "session/session.h"
#include "ui/text.h"

namespace ov::selection {
namespace {

// A sort key of the record number alone.
constexpr int kRecordNumberKeyLength = 10;

int EmptySelection(const SelectionRequest&, std::string* path) {
  store::ReportIfFailed("create P8.SRT", 0, store::CreateFile(*path, kRecordNumberKeyLength, 0, 0));
  return 0;
}

SelectionBuilder& Builder() {
  static SelectionBuilder builder = EmptySelection;
  return builder;
}

}  // namespace

void SetSelectionBuilder(SelectionBuilder builder) {
  Builder() = builder != nullptr ? builder : EmptySelection;
}

int BuildSelection(const SelectionRequest& request, std::string* path) {
  return Builder()(request, path);
}

std::string SelectionPath() {
  const Session& s = TheSession();
  // A copy, so trimming leaves the session's user id intact: "AB " gives "ABP8.SRT".
  std::string user = s.user_id;
  ui::TrimRight(user);
  return dos::JoinPath(s.definitions_dir, user + "P8.SRT");
}

void DeleteSelectionFile(const std::string& path) { unlink(dos::HostPath(path).c_str()); }

}  // namespace ov::selection
