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

constexpr console::KeyCode kKeyF9 = console::kKeyF1 + 0x800;

static_assert(LetterDetailField("destination").offset - records::kLetterOutputOffset ==
              external::PrinterField("destination").offset);
static_assert(LetterDetailField("printer id").offset - records::kLetterOutputOffset ==
              external::PrinterField("printer id").offset);
static_assert(LetterDetailField("file name").offset - records::kLetterOutputOffset ==
              external::PrinterField("file name").offset);

// True when the file is open; its failure goes to the file-error screen.
bool Opened(const store::ScopedFile& file, const char* name) {
  (void)store::ReportFileError(std::string("open ") + name, 0, file.status());
  return file.ok();
}

}  // namespace

char Destination() { return static_cast<char>(TheSession().printer_definition[0]); }

KeepPrinterDefinition::KeepPrinterDefinition() : saved_(TheSession().printer_definition) {}
KeepPrinterDefinition::~KeepPrinterDefinition() { TheSession().printer_definition = saved_; }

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
  Session& s = TheSession();
  const Byte destination = layout::GetByte(detail, LetterDetailField("destination"));
  if (destination < records::kFirstDestination) {
    if (!step.attended) {
      selection::Tell(false, kMessageNoDestination);
      return false;
    }
    if (external::PrinterSelectionScreen(external::kCallerTaskSteps) != kKeyF9) {
      s.abort_flag = 1;
      return false;
    }
    return true;
  }
  std::copy_n(detail.begin() + records::kLetterOutputOffset, records::kLetterOutputWidth,
              s.printer_definition.begin());
  const char d = Destination();
  if (d == external::kToScreen || d == external::kToEmail) {
    external::SetPlainLineCodes();
  } else if (d == external::kToPdf) {
    // A PDF has no printer: lines and pages only, margins as blanks.
    ByteSpan codes = layout::Bytes(ByteSpan(s.printer_definition), external::PrinterField("codes"));
    std::fill(codes.begin(), codes.begin() + external::PrinterField("codes").Size(), Byte{0});
  } else if (!external::TakePrinterCodes(parm, step.attended)) {
    return false;
  }
  return true;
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
