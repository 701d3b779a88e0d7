#include "tasks/letter_step.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "external/printer_codes.h"
#include "external/printer_records.h"
#include "external/printer_selection.h"
#include "letters/letter_run.h"
#include "letters/sent_letter.h"
#include "merge/output_preparation.h"
#include "platform/dos/path_text.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "records/field_dictionary.h"
#include "records/letter_step_detail.h"
#include "selection/batch_progress.h"
#include "selection/contact_walk.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "tasks/letter_files.h"
#include "tasks/sent_letters.h"
#include "tasks/task_messages.h"
#include "tasks/word_processor_letter.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

using records::LetterDetailField;

constexpr console::KeyCode kKeyF9 = console::kKeyF1 + 0x800;
constexpr std::string_view kLoggedDestinations = "123EFP";
constexpr int kLetterRow = 10;
constexpr int kContactRow = 12;
constexpr int kColumn = 10;

static_assert(LetterDetailField("destination").offset - records::kLetterOutputOffset ==
              external::PrinterField("destination").offset);
static_assert(LetterDetailField("printer id").offset - records::kLetterOutputOffset ==
              external::PrinterField("printer id").offset);
static_assert(LetterDetailField("file name").offset - records::kLetterOutputOffset ==
              external::PrinterField("file name").offset);

char Destination() { return static_cast<char>(TheSession().printer_definition[0]); }

// Makes the current printer definition the step's; false (message shown) when it cannot be.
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

class LetterStep {
 public:
  LetterStep(const selection::StepContext& step, letters::LetterRun& run,
             records::OpenDatabaseFiles& files)
      : step_(step),
        run_(run),
        files_(files),
        logs_(TheSession().letter_logging != 0 &&
              kLoggedDestinations.find(Destination()) != std::string_view::npos),
        logs_at_close_(Destination() == external::kToPdf),
        contact_(std::make_unique<records::ContactRecord>()) {}

  int Run(std::string_view progress, int copies) {
    selection::ContactWalk walk(files_.handles().p1, step_.selection_path, step_.header);
    walk.Start(progress);
    const store::Handle counted = walk.selection() != 0 ? walk.selection() : files_.handles().p1;
    (void)store::FileStatistics(counted);
    const long total = store::RecordCount(counted);
    last_ = std::string(progress);
    long count = 0;
    int result = selection::kStepDone;
    std::string key;
    while (walk.Next(*contact_, &key)) {
      ++count;
      if (Destination() != external::kToScreen) Show(count, total);
      const int printed = run_.Print(*contact_, count, copies);
      if (printed == 27) {
        result = selection::kStepStopped;
        break;
      }
      if (printed != 0) {
        selection::Tell(step_.attended, printed);
        result = selection::kStepStop;
        break;
      }
      last_ = key;
      if (logs_) printed_.push_back(Number());
      if (++in_group_ == kLettersPerRestart) Commit();
    }
    Commit();
    if (result == selection::kStepStopped) TheSession().abort_flag = 1;
    return result;
  }

  // After the output closed: a PDF is written only then, so its letters are logged only
  // when it was (`written`).
  void Closed(bool written) {
    if (written) LogPrinted();
    printed_.clear();
  }

 private:
  std::string Number() const { return layout::GetRaw(*contact_, records::contact::kNumber); }

  void Show(long count, long total) {
    char line[80];
    std::snprintf(line, sizeof line, "%10.10s %30.30s (%ld/%ld)", Number().c_str(),
                  layout::GetRaw(*contact_, records::contact::kCompanyName).c_str(), count, total);
    ui::WriteTextAt(kContactRow, kColumn, TheSession().colours.highlight, line);
  }

  // Logs the letters of the printed contacts since the last commit (but a PDF's), then
  // keeps the last of them as the progress key in the restart record.
  void Commit() {
    if (!logs_at_close_) LogPrinted();
    if (in_group_ == 0) return;
    in_group_ = 0;
    selection::SetProgressKey(step_.restart, last_);
    selection::WriteRestart(step_.restarts, step_.header, step_.restart);
  }

  // Writes the sent-letter activities of the contacts printed and not yet logged.
  void LogPrinted() {
    LogSentLetters(files_, printed_, run_.header(), letters::SentBy::kPrinted);
    printed_.clear();
  }

  const selection::StepContext& step_;
  letters::LetterRun& run_;
  records::OpenDatabaseFiles& files_;
  const bool logs_;
  const bool logs_at_close_;
  std::unique_ptr<records::ContactRecord> contact_;
  std::vector<std::string> printed_;  // contacts printed and not yet logged
  int in_group_ = 0;                  // contacts printed since the last commit
  std::string last_;                  // the progress key of the last contact printed
};

}  // namespace

int PerformLetter(const selection::StepContext& step) {
  Session& s = TheSession();
  if (s.word_processor >= '1' && s.word_processor <= '5') {
    return MergeWordProcessorLetter(step, step.argument.substr(0, records::kLetterNameWidth));
  }
  std::vector<Byte> detail(records::kLetterDetailSize, 0);
  std::copy_n(step.detail.begin(), std::min(step.detail.size(), detail.size()), detail.begin());
  const int copies = layout::GetSignedWord(detail, LetterDetailField("copies"));
  if (copies < 1) {
    selection::Tell(step.attended, merge::kMessageBadCopies, {copies});
    return selection::kStepStop;
  }
  ui::ClearRect(kLetterRow, 1, 20, 78);
  const LetterStepFiles files;
  if (!files.Opened()) return selection::kStepStop;

  letters::LetterRun run(*step.contacts, files.handles());
  if (!run.Load(step.argument.substr(0, records::kLetterNameWidth), step.attended)) {
    return selection::kStepStop;
  }
  char caption[40];
  std::snprintf(caption, sizeof caption, "%6.6s %30.30s",
                layout::GetText(run.header(), records::LetterField("name")).c_str(),
                layout::GetText(run.header(), records::LetterField("description")).c_str());
  messages::ShowMessageAt(kLetterRow, kColumn, s.colours.label, messages::kMessagePrinting);
  ui::WriteTextAt(kLetterRow + 1, kColumn, s.colours.highlight, caption);

  external::KeepPrinterDefinition keep;
  if (!TakeOutput(step, detail, files.parm.handle())) {
    return s.abort_flag != 0 ? selection::kStepStopped : selection::kStepStop;
  }
  // A PDF is one document: a run that stopped makes it again from the first contact.
  const std::string progress =
      Destination() == external::kToPdf ? std::string() : selection::ProgressKey(step.restart);
  const bool ask_form =
      step.attended && layout::GetByte(detail, LetterDetailField("form check")) != 'N';
  if (const int opened = run.Open(!progress.empty(), ask_form); opened != 0) {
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
  records::OpenDatabaseFiles database;
  (void)database.Open(records::DatabaseFile::kP1, store::kOpenNormal);
  (void)database.Open(records::DatabaseFile::kP4, store::kOpenNormal);
  LetterStep letters(step, run, database);
  const int result = letters.Run(progress, copies);
  const int stopped = s.abort_flag;
  s.abort_flag = 0;
  (void)run.Close();
  letters.Closed(s.abort_flag == 0);
  s.abort_flag = stopped != 0 || s.abort_flag != 0 ? 1 : 0;
  if (Destination() == external::kToScreen) ui::ClearRect(4, 1, 20, 78);
  return s.abort_flag != 0 ? selection::kStepStopped : result;
}

}  // namespace ov::tasks
