#include "tasks/auto_letter_step.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "external/printer_records.h"
#include "letters/auto_letter.h"
#include "letters/letter_run.h"
#include "messages/messages.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "records/letter_step_detail.h"
#include "selection/batch_progress.h"
#include "selection/contact_walk.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "tasks/auto_letter_contacts.h"
#include "tasks/auto_letter_merge.h"
#include "tasks/letter_output.h"
#include "tasks/letter_step.h"
#include "tasks/word_processor_letters.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

constexpr int kLetterRow = 10;
constexpr int kContactRow = 12;
constexpr int kColumn = 10;

// The record number and company name of the contact, NULs as blanks.
std::string ContactText(ConstByteSpan contact) {
  char line[48];
  std::snprintf(line, sizeof line, "%10.10s %30.30s", NumberOf(contact).c_str(),
                layout::GetRaw(contact, records::contact::kCompanyName).c_str());
  std::string text = line;
  for (char& c : text) c = c == 0 ? ' ' : c;
  return text;
}

// The letters of the contacts printed one after another.
class PrintedLetters {
 public:
  PrintedLetters(const selection::StepContext& step, LetterSources& sources, int copies,
                 bool ask_form)
      : step_(step),
        sources_(sources),
        run_(*step.contacts, sources.files()),
        copies_(copies),
        ask_form_(ask_form),
        // A PDF is one document, written when the output closes.
        deferred_(Destination() == external::kToPdf),
        today_(TodayText()),
        contact_(std::make_unique<records::ContactRecord>()) {}

  int Run() {
    (void)files_.Open(records::DatabaseFile::kP1, store::kOpenNormal);
    (void)files_.Open(records::DatabaseFile::kP4, store::kOpenNormal);
    // A PDF of a stopped run is made again from the first contact.
    const std::string progress = deferred_ ? std::string() : selection::ProgressKey(step_.restart);
    last_ = progress;
    selection::ContactWalk walk(p1(), step_.selection_path, step_.header);
    walk.Start(progress);
    const store::Handle counted = walk.selection() != 0 ? walk.selection() : p1();
    (void)store::FileStatistics(counted);
    const long total = store::RecordCount(counted);
    int result = OpenLetterOutput(step_, run_, !progress.empty(), ask_form_);
    if (result != selection::kStepDone) return result;
    long count = 0;
    std::string key;
    while (result == selection::kStepDone && walk.Next(*contact_, &key)) {
      ++count;
      result = DoContact(count, total);
      if (result != selection::kStepDone) break;
      last_ = key;
      if (++in_group_ == kLettersPerRestart) Commit();
    }
    Commit();
    Session& s = TheSession();
    if (result == selection::kStepStopped) s.abort_flag = 1;
    const int stopped = s.abort_flag;
    s.abort_flag = 0;
    (void)run_.Close();
    // A PDF of a run stopped is made again whole: its contacts move on with that one.
    if (stopped == 0 && s.abort_flag == 0) MoveOnDeferred();
    s.abort_flag = stopped != 0 || s.abort_flag != 0 ? 1 : 0;
    files_.Close();
    if (Destination() == external::kToScreen) ui::ClearRect(4, 1, 20, 78);
    if (in_use_ > 0) selection::Tell(step_.attended, kMessageNotSentInUse, {in_use_});
    if (not_moved_ > 0) selection::Tell(step_.attended, kMessageNotMovedOnInUse, {not_moved_});
    return s.abort_flag != 0 ? selection::kStepStopped : result;
  }

 private:
  store::Handle p1() const { return files_.handles().p1; }

  int DoContact(long count, long total) {
    records::ContactRecord& contact = *contact_;
    if (!letters::IsDue(contact, today_)) return selection::kStepDone;
    const HeldContact held(p1(), contact);
    if (held.state() == HeldContact::kInUse) {
      ++in_use_;
      ShowInUse(contact);
      return selection::kStepDone;
    }
    if (held.state() == HeldContact::kGone || !letters::IsDue(contact, today_)) {
      return selection::kStepDone;
    }
    const std::string name = letters::NextLetterOf(contact);
    if (letters::WasSent(files_.handles().p4, contact, today_)) {
      // Sent and logged before a stop that came ahead of its move on.
      LetterHeader header{};
      if (ReadChainLetter(sources_.files().p5, name, step_.attended, &header) &&
          !MoveOnAndWrite(files_.handles(), contact, header)) {
        ++not_moved_;
      }
      return selection::kStepDone;
    }
    if (name != loaded_) {
      loaded_ = name;
      usable_ = run_.Load(name, step_.attended);
      if (usable_) ShowLetterCaption(run_.header());
      // Esc at the form passes the contact over.
      if (usable_ && run_.Continue(ask_form_) != 0) usable_ = false;
    }
    if (!usable_) return selection::kStepDone;
    if (Destination() != external::kToScreen) {
      char place[32];
      std::snprintf(place, sizeof place, " (%ld/%ld)", count, total);
      ui::WriteTextAt(kContactRow, kColumn, TheSession().colours.highlight,
                      ContactText(contact) + place);
    }
    const int printed = run_.Print(contact, count, copies_);
    if (printed == 27) return selection::kStepStopped;
    if (printed != 0) {
      selection::Tell(step_.attended, printed);
      return selection::kStepStop;
    }
    if (deferred_) {
      printed_.emplace_back(NumberOf(contact), run_.header());
    } else {
      MoveOn(run_.header());
    }
    return selection::kStepDone;
  }

  // Logs the letter `header` sent to the contact in memory, moves it on and writes it.
  void MoveOn(ConstByteSpan header) {
    letters::LogAutoLetter(files_.handles(), *contact_, header);
    if (!MoveOnAndWrite(files_.handles(), *contact_, header)) ++not_moved_;
  }

  // The contacts of a PDF, once it was written: the letter logged, and the contact moved on
  // unless another workstation holds it now (its letter logged, it moves on next time).
  void MoveOnDeferred() {
    for (const auto& [number, header] : printed_) {
      if (store::ReportFileError("read", p1(), store::ReadRecord(p1(), number, *contact_)) != 0) {
        continue;
      }
      const HeldContact held(p1(), *contact_);
      if (held.state() == HeldContact::kGone) continue;
      if (held.state() == HeldContact::kInUse) {
        letters::LogAutoLetter(files_.handles(), *contact_, header);
        ++not_moved_;
        continue;
      }
      MoveOn(header);
    }
    printed_.clear();
  }

  // Keeps the last contact done as the progress key in the restart record.
  void Commit() {
    if (in_group_ == 0) return;
    in_group_ = 0;
    selection::SetProgressKey(step_.restart, last_);
    selection::WriteRestart(step_.restarts, step_.header, step_.restart);
  }

  const selection::StepContext& step_;
  LetterSources& sources_;
  letters::LetterRun run_;
  const int copies_;
  const bool ask_form_;
  const bool deferred_;
  const std::string today_;
  records::OpenDatabaseFiles files_;
  std::unique_ptr<records::ContactRecord> contact_;
  std::string loaded_;                                         // the name of the letter loaded last
  bool usable_ = false;                                        // whether it can be printed
  std::vector<std::pair<std::string, LetterHeader>> printed_;  // a PDF's contacts and letters
  int in_group_ = 0;    // contacts done since the last commit
  std::string last_;    // the progress key of the last contact done
  long in_use_ = 0;     // contacts not sent: held elsewhere
  long not_moved_ = 0;  // contacts sent and not moved on: held elsewhere
};

}  // namespace

int PerformAutoLetter(const selection::StepContext& step) {
  Session& s = TheSession();
  std::vector<Byte> detail;
  int copies = 0;
  if (!ReadLetterDetail(step, &detail, &copies)) return selection::kStepStop;
  ui::ClearRect(kLetterRow, 1, 20, 78);
  if (UsesWordProcessor()) return MergeAutoLetters(step);
  LetterSources sources;
  if (!sources.ok()) return selection::kStepStop;
  messages::ShowMessageAt(kLetterRow, kColumn, s.colours.label, messages::kMessagePrinting);
  KeepPrinterDefinition keep;
  if (!TakeOutput(step, detail, sources.parm())) {
    return s.abort_flag != 0 ? selection::kStepStopped : selection::kStepStop;
  }
  const bool ask_form =
      step.attended && layout::GetByte(detail, records::LetterDetailField("form check")) != 'N';
  return PrintedLetters(step, sources, copies, ask_form).Run();
}

}  // namespace ov::tasks
