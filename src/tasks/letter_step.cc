#include "tasks/letter_step.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "external/printer_records.h"
#include "letters/letter_run.h"
#include "letters/sent_letter.h"
#include "messages/messages.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "records/letter_records.h"
#include "records/letter_step_detail.h"
#include "selection/batch_progress.h"
#include "selection/contact_walk.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "tasks/letter_output.h"
#include "tasks/sent_letters.h"
#include "tasks/word_processor_letters.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::tasks {
namespace {

constexpr std::string_view kLoggedDestinations = "123EFP";
constexpr int kLetterRow = 10;
constexpr int kContactRow = 12;
constexpr int kColumn = 10;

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

// The file ODT and DOCX letters are saved as: the step's output file, when it sends the
// letters to a file or a PDF file; "" otherwise (the word processor opens them).
std::string DocumentTarget(const selection::StepContext& step) {
  const auto& destination = records::LetterDetailField("destination");
  const auto& file = records::LetterDetailField("file name");
  if (!MergesIntoDocuments() || step.detail.size() < file.offset + file.width) return "";
  const char d = static_cast<char>(step.detail[destination.offset]);
  if (d != external::kToFile && d != external::kToPdf) return "";
  std::string name = layout::GetText(step.detail, file);
  ui::TrimRight(name);
  // A document is written whole: an appending ">>" is left out.
  if (name.starts_with(">>")) name.erase(0, 2);
  return name;
}

// The word-processor letters: the letter merged for the contacts from after the progress
// key on.
int MergeLetters(const selection::StepContext& step) {
  records::OpenDatabaseFiles files;
  (void)files.Open(records::DatabaseFile::kP1, store::kOpenNormal);
  std::vector<std::string> numbers;
  {
    selection::ContactWalk walk(files.handles().p1, step.selection_path, step.header);
    walk.Start(selection::ProgressKey(step.restart));
    records::ContactRecord contact{};
    std::string key;
    while (walk.Next(contact, &key)) {
      numbers.push_back(layout::GetRaw(contact, records::contact::kNumber));
    }
  }
  files.Close();
  const std::string_view letter = step.argument.substr(0, records::kLetterNameWidth);
  const std::string target = DocumentTarget(step);
  const int merged =
      target.empty()
          ? MergeForWordProcessor(step, letter, numbers)
          : SaveMergedDocument(
                step, letter, numbers, target,
                step.detail[records::LetterDetailField("destination").offset] == external::kToPdf);
  if (merged != 27) return selection::kStepDone;
  TheSession().abort_flag = 1;
  return selection::kStepStopped;
}

}  // namespace

int PerformLetter(const selection::StepContext& step) {
  Session& s = TheSession();
  if (UsesWordProcessor()) return MergeLetters(step);
  std::vector<Byte> detail;
  int copies = 0;
  if (!ReadLetterDetail(step, &detail, &copies)) return selection::kStepStop;
  ui::ClearRect(kLetterRow, 1, 20, 78);
  LetterSources sources;
  if (!sources.ok()) return selection::kStepStop;

  letters::LetterRun run(*step.contacts, sources.files());
  if (!run.Load(step.argument.substr(0, records::kLetterNameWidth), step.attended)) {
    return selection::kStepStop;
  }
  messages::ShowMessageAt(kLetterRow, kColumn, s.colours.label, messages::kMessagePrinting);
  ShowLetterCaption(run.header());

  KeepPrinterDefinition keep;
  if (!TakeOutput(step, detail, sources.parm())) {
    return s.abort_flag != 0 ? selection::kStepStopped : selection::kStepStop;
  }
  // A PDF is one document: a run that stopped makes it again from the first contact.
  const std::string progress =
      Destination() == external::kToPdf ? std::string() : selection::ProgressKey(step.restart);
  const bool ask_form =
      step.attended && layout::GetByte(detail, records::LetterDetailField("form check")) != 'N';
  if (const int opened = OpenLetterOutput(step, run, !progress.empty(), ask_form); opened != 0) {
    return opened;
  }
  records::OpenDatabaseFiles files;
  (void)files.Open(records::DatabaseFile::kP1, store::kOpenNormal);
  (void)files.Open(records::DatabaseFile::kP4, store::kOpenNormal);
  LetterStep letters(step, run, files);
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
