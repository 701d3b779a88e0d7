#include "tasks/task_runner.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "selection/selection_file.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "store/scoped_file.h"
#include "tasks/restart_file.h"
#include "tasks/step_dispatcher.h"
#include "tasks/step_registry.h"
#include "tasks/task_messages.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::tasks {
namespace {

using layout::Named;

constexpr char kP7FileName[] = "P7.DAT";
constexpr char kPriorTask[] = "Prior Task: ";

// P7.DAT of the definitions directory, open from the runner's start to its end.
// Opens P7.DAT of the definitions directory for writing into `p7`; closed first when open, so
// that what was written is on disk.
void OpenTaskFile(store::ScopedFile& p7) {
  (void)p7.OpenReported(dos::JoinPath(TheSession().definitions_dir, kP7FileName),
                        store::kOpenNormal, "open p7.dat");
}

void ShowTask(ConstByteSpan header, const std::string& prior) {
  const Session& s = TheSession();
  ui::ClearRect(4, 1, 20, 78);
  const int n = messages::ShowMessageAt(8, 10, s.colours.label, kMessageRunningTask);
  char text[64];
  std::snprintf(text, sizeof text, " %10.10s %30.30s", selection::TaskHeader(header).Id().c_str(),
                selection::TaskHeader(header).Description().c_str());
  ui::WriteTextAt(8, 10 + n, s.colours.highlight, text);
  if (prior.empty()) return;
  ui::WriteTextAt(9, 14, s.colours.label, kPriorTask);
  std::snprintf(text, sizeof text, "%10.10s", prior.c_str());
  ui::WriteTextAt(9, 14 + static_cast<int>(sizeof kPriorTask) - 1, s.colours.highlight, text);
}

// Reads a task header; the read's status (0, or 4 when there is none).
store::Status ReadHeader(store::Handle p7, std::string_view id, ByteSpan header) {
  return store::ReportFileError("read", p7,
                                store::ReadRecord(p7, selection::HeaderKey(id), header));
}

}  // namespace

void RunTaskRunner() {
  Session& s = TheSession();
  std::array<Byte, selection::kTaskHeaderSize> header{};
  std::array<Byte, selection::kRestartSize> restart{};
  std::array<Byte, selection::kRestartSize> old_restart{};
  std::array<Byte, selection::kStepListSize> step_list{};

  store::ScopedFile p7;
  OpenTaskFile(p7);
  RestartFile restarts(p7.handle());
  if (ReadHeader(p7.handle(), s.task_key, header) != 0) {
    std::string id = s.task_key;
    ui::TrimRight(id);
    selection::Tell(true, kMessageNoTask, {id});
    return;
  }
  records::DictionaryBlock contacts{};
  records::DictionaryBlock companies{};
  (void)records::LoadDictionary(records::kContactDictionaryFile, &contacts);
  if (s.multi_contact == 'Y') {
    (void)records::LoadDictionary(records::kCompanyDictionaryFile, &companies);
  }

  std::string prior;
  std::string path;
  bool attended = true;
  bool selection_failed = false;
  int result = selection::kStepDone;
  for (;;) {
    ShowTask(header, prior);
    const std::string id = selection::TaskHeader(header).Id();
    path = selection::TaskHeader(header).WorksWithoutSelection() ? "" : selection::SelectionPath();
    selection::PrepareRestart(id, restart);
    attended = !selection::TaskHeader(header).Unattended();
    selection_failed = false;

    bool resumed = false;
    if (restarts.Read(id, old_restart) == 0) {
      if (attended && selection::Upper(messages::Ask(kMessageResume)) == 'Y') {
        restart = old_restart;
        resumed = true;
        restarts.Write(id, restart);  // so that a record this user may not write is known now
      } else {
        restarts.Delete(id);
      }
    }
    if (!resumed) {
      s.abort_flag = 0;
      if (!path.empty()) {
        selection::SelectionRequest request{p7.handle(), header, &contacts, &companies, attended};
        selection_failed = s.abort_flag != 0 || selection::BuildSelection(request, &path) != 0;
      }
      if (!selection_failed) {
        restarts.Write(id, restart);
        OpenTaskFile(p7);
      }
    }

    if (!selection_failed) {
      messages::ClearMessageLines();
      if (store::ReportFileError(
              "read", p7.handle(),
              store::ReadRecord(p7.handle(), selection::StepListKey(id), step_list)) != 0) {
        selection::Tell(attended, kMessageNoSteps);
        result = selection::kStepDone;
      } else {
        DispatchRequest request{p7.handle(), restarts.handle(), path,       restart, step_list,
                                header,      &contacts,         &companies, attended};
        result = DispatchSteps(request);
      }
      ui::ClearRect(4, 1, 20, 78);
      if (result != selection::kStepKeepRestart) restarts.Delete(id);
    }
    if (result != selection::kStepDone) break;

    prior = id;
    const std::string next = selection::TaskHeader(header).NextTask();
    if (ui::IsBlank(next.c_str(), static_cast<int>(next.size()))) break;
    if (ReadHeader(p7.handle(), next, header) != 0) break;
    if (!path.empty()) selection::DeleteSelectionFile(path);
  }

  if (!path.empty() && result != selection::kStepKeepRestart) {
    if (selection_failed || !attended) {
      selection::DeleteSelectionFile(path);
    } else {
      if (ui::KeyReady()) (void)ui::GetKey();
      if (selection::Upper(messages::Ask(kMessageKeepSelection)) != 'Y')
        selection::DeleteSelectionFile(path);
    }
  }
}

}  // namespace ov::tasks
