#include "tasks/letter_output.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "external/printer_codes.h"
#include "external/printer_selection.h"
#include "merge/output_preparation.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "records/letter_records.h"
#include "records/letter_step_detail.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

using records::LetterDetailField;

// True when the file is open; its failure goes to the file-error screen.
bool Opened(const store::ScopedFile& file, const char* name) {
  (void)store::ReportFileError(std::string("open ") + name, 0, file.status());
  return file.ok();
}

}  // namespace

char Destination() { return static_cast<char>(TheSession().printer_definition[0]); }

bool ReadLetterDetail(const selection::StepContext& step, std::vector<Byte>* detail, int* copies) {
  detail->assign(records::kLetterDetailSize, 0);
  std::copy_n(step.detail.begin(), std::min(step.detail.size(), detail->size()), detail->begin());
  *copies = layout::GetSignedWord(*detail, LetterDetailField("copies"));
  if (*copies >= 1) return true;
  selection::Tell(step.attended, merge::kMessageBadCopies, {*copies});
  return false;
}

LetterSources::LetterSources() {
  const Session& s = TheSession();
  const int read_only = store::kOpenReadOnly;
  (void)ddb_.Open(dos::JoinPath(s.database_dir, records::kContactDictionaryFile), read_only);
  (void)p3_.Open(dos::JoinPath(s.database_dir, "P3.DAT"), read_only);
  (void)p5_.Open(dos::JoinPath(s.definitions_dir, "P5.DAT"), read_only);
  (void)p6_.Open(dos::JoinPath(s.definitions_dir, "P6.DAT"), read_only);
  (void)parm_.Open(settings::kParmFileName, read_only);
}

bool LetterSources::ok() const {
  return Opened(ddb_, records::kContactDictionaryFile) && Opened(p3_, "P3.DAT") &&
         Opened(p5_, "P5.DAT") && Opened(p6_, "P6.DAT") && Opened(parm_, "PARM.SYS");
}

letters::LetterFiles LetterSources::files() const {
  return {ddb_.handle(), p3_.handle(), p5_.handle(), p6_.handle(), parm_.handle()};
}

bool TakeOutput(const selection::StepContext& step, ConstByteSpan detail, store::Handle parm) {
  return merge::TakeOutput(layout::GetByte(detail, LetterDetailField("destination")),
                           layout::GetText(detail, LetterDetailField("printer id")),
                           layout::GetText(detail, LetterDetailField("file name")), parm,
                           step.attended, kMessageNoDestination);
}

void ShowLetterCaption(ConstByteSpan header) {
  char caption[40];
  std::snprintf(caption, sizeof caption, "%6.6s %30.30s",
                layout::GetText(header, records::LetterField("name")).c_str(),
                layout::GetText(header, records::LetterField("description")).c_str());
  ui::WriteTextAt(11, 10, TheSession().colours.highlight, caption);
}

int OpenLetterOutput(const selection::StepContext& step, letters::LetterRun& run, bool append,
                     bool ask_form) {
  Session& s = TheSession();
  const int opened = run.Open(append, ask_form);
  if (opened == 0) return selection::kStepDone;
  const bool stopped = opened == 27 || s.abort_flag != 0;
  // Closing an output that did not open reports it as a failed write (message 499).
  s.abort_flag = 0;
  (void)run.Close();
  if (stopped) {
    s.abort_flag = 1;
    return selection::kStepStopped;
  }
  if (s.abort_flag == 0) selection::Tell(step.attended, messages::kMessageWriteFailed);
  s.abort_flag = 0;
  return selection::kStepStop;
}

}  // namespace ov::tasks
