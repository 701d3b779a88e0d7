#include "tasks/auto_letter_step.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "external/printer_records.h"
#include "forms/dates.h"
#include "letters/auto_letter.h"
#include "letters/letter_run.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "records/letter_records.h"
#include "records/letter_step_detail.h"
#include "selection/batch_progress.h"
#include "selection/batch_step.h"
#include "selection/contact_walk.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "tasks/letter_output.h"
#include "tasks/letter_step.h"
#include "tasks/word_processor_letters.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

using Header = std::array<Byte, records::kLetterHeaderSize>;

constexpr int kLetterRow = 10;
constexpr int kContactRow = 12;
constexpr int kInUseRow = 13;
constexpr int kColumn = 10;
constexpr int kMovedOnPerGroup = 10;

std::string NumberOf(ConstByteSpan contact) {
  return layout::GetRaw(contact, records::contact::kNumber);
}

std::string Today() { return forms::DateText(forms::Today()); }

// The record number and company name of the contact, NULs as blanks.
std::string ContactText(ConstByteSpan contact) {
  char line[48];
  std::snprintf(line, sizeof line, "%10.10s %30.30s", NumberOf(contact).c_str(),
                layout::GetRaw(contact, records::contact::kCompanyName).c_str());
  std::string text = line;
  for (char& c : text) c = c == 0 ? ' ' : c;
  return text;
}

void ShowInUse(ConstByteSpan contact) {
  const std::string line = NumberOf(contact) + " is in use elsewhere: its letter goes next time";
  ui::WriteTextAt(kInUseRow, kColumn, TheSession().colours.highlight, line);
}

// The header of the letter `name` from P5.DAT; false (message 260 naming it) when missing.
bool ReadHeader(store::Handle p5, const std::string& name, bool attended, Header* header) {
  const std::string key = records::LetterKey(name);
  if (store::ReportFileError("read", p5, store::ReadRecord(p5, key, *header)) == 0 &&
      layout::GetByte(*header, records::LetterField("kind")) == records::kLetterKind) {
    return true;
  }
  selection::Tell(attended, kMessageAutoLetterMissing, {key.substr(1)});
  return false;
}

// A contact taken for the step. In shared use it is locked and read again under the lock,
// since another workstation may have changed it since the walk read it.
class HeldContact {
 public:
  enum State { kHeld, kInUse, kGone };

  HeldContact(store::Handle p1, ByteSpan contact) : p1_(p1), number_(NumberOf(contact)) {
    if (TheSession().users <= 1) return;
    const store::Status status = store::ReportFileError("lock", p1, store::LockRecord(p1, number_));
    if (status == store::kRecordInUse) {
      state_ = kInUse;
      return;
    }
    locked_ = true;
    if (store::ReportFileError("read", p1, store::ReadRecord(p1, number_, contact)) != 0) {
      state_ = kGone;
    }
  }
  ~HeldContact() {
    if (locked_) (void)store::UnlockRecord(p1_, number_);
  }
  HeldContact(const HeldContact&) = delete;
  HeldContact& operator=(const HeldContact&) = delete;

  State state() const { return state_; }

 private:
  const store::Handle p1_;
  const std::string number_;
  State state_ = kHeld;
  bool locked_ = false;
};

// Moves the contact on from the letter `header` and writes it; false when another
// workstation holds it.
bool MoveOnAndWrite(const records::DatabaseFiles& files, ByteSpan contact, ConstByteSpan header) {
  letters::AdvanceContact(files, contact, header);
  const store::Handle p1 = files.p1;
  const store::Status status = store::WriteRecord(p1, NumberOf(contact), contact);
  if (status == store::kRecordInUse) return false;
  store::ReportIfFailed("write", p1, status);
  return true;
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
        today_(Today()),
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
      Header header{};
      if (ReadHeader(sources_.files().p5, name, step_.attended, &header) &&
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
  std::string loaded_;                                   // the name of the letter loaded last
  bool usable_ = false;                                  // whether it can be printed
  std::vector<std::pair<std::string, Header>> printed_;  // a PDF's contacts and letters
  int in_group_ = 0;                                     // contacts done since the last commit
  std::string last_;    // the progress key of the last contact done
  long in_use_ = 0;     // contacts not sent: held elsewhere
  long not_moved_ = 0;  // contacts sent and not moved on: held elsewhere
};

// The second walk of a word-processor run: moves on every contact whose letter went.
class MoveOnSent : public selection::BatchStep {
 public:
  MoveOnSent(const selection::StepContext& step, store::Handle p5)
      : selection::BatchStep(step, {.caption = kMessageMovingOn, .group_size = kMovedOnPerGroup}),
        p5_(p5),
        today_(Today()) {}

 private:
  void DoContact(const std::string&) override {
    if (!letters::IsDue(contact(), today_)) return;
    const HeldContact held(files().p1, contact());
    if (held.state() == HeldContact::kInUse) {
      ++not_moved_;
      ShowInUse(contact());
      return;
    }
    if (held.state() == HeldContact::kGone || !letters::IsDue(contact(), today_) ||
        !letters::WasSent(files().p4, contact(), today_)) {
      return;
    }
    const std::string name = letters::NextLetterOf(contact());
    if (name != loaded_) {
      loaded_ = name;
      usable_ = ReadHeader(p5_, name, step().attended, &header_);
    }
    if (!usable_) return;
    if (!MoveOnAndWrite(files(), contact(), header_)) ++not_moved_;
    ShowContact();
  }

  void Finish() override {
    if (not_moved_ > 0) selection::Tell(step().attended, kMessageNotMovedOnInUse, {not_moved_});
  }

  const store::Handle p5_;
  const std::string today_;
  std::string loaded_;
  bool usable_ = false;
  Header header_{};
  long not_moved_ = 0;
};

// The letters merged for the word processor, a run for each letter in turn.
class MergedLetters {
 public:
  MergedLetters(const selection::StepContext& step, store::Handle p5)
      : step_(step),
        p5_(p5),
        today_(Today()),
        contact_(std::make_unique<records::ContactRecord>()),
        merged_(std::make_unique<records::ContactRecord>()) {}

  // The first walk, the merges; kStepDone, or kStepStopped when the user stopped one.
  int Run() {
    (void)files_.Open(records::DatabaseFile::kP1, store::kOpenNormal);
    (void)files_.Open(records::DatabaseFile::kP4, store::kOpenNormal);
    settled_ = selection::ProgressKey(step_.restart);
    int result = selection::kStepDone;
    {
      selection::ContactWalk walk(p1(), step_.selection_path, step_.header);
      walk.Start(settled_);
      std::string key;
      while (result == selection::kStepDone && walk.Next(*contact_, &key)) {
        result = DoContact();
        seen_ = key;
        if (group_.empty()) settled_ = key;
      }
      if (result == selection::kStepDone) result = Flush();
    }
    files_.Close();
    if (in_use_ > 0) selection::Tell(step_.attended, kMessageNotSentInUse, {in_use_});
    if (result == selection::kStepStopped) TheSession().abort_flag = 1;
    return result == selection::kStepStopped ? result : selection::kStepDone;
  }

 private:
  store::Handle p1() const { return files_.handles().p1; }

  int DoContact() {
    records::ContactRecord& contact = *contact_;
    if (!letters::IsDue(contact, today_) || failed_) return selection::kStepDone;
    {
      const HeldContact held(p1(), contact);
      if (held.state() == HeldContact::kInUse) {
        ++in_use_;
        ShowInUse(contact);
        return selection::kStepDone;
      }
      if (held.state() == HeldContact::kGone) return selection::kStepDone;
    }
    if (!letters::IsDue(contact, today_) ||
        letters::WasSent(files_.handles().p4, contact, today_)) {
      return selection::kStepDone;
    }
    const std::string name = letters::NextLetterOf(contact);
    if (name != letter_) {
      if (const int result = Flush(); result != selection::kStepDone || failed_) return result;
      settled_ = seen_;
      letter_ = name;
      usable_ = ReadHeader(p5_, name, step_.attended, &header_);
      if (usable_) ShowLetterCaption(header_);
    }
    if (usable_) group_.push_back(NumberOf(contact));
    return selection::kStepDone;
  }

  // Merges the letter for the contacts gathered, the progress key before them kept while it
  // runs; after it ran they get their ALS activities. A merge that did not run ends the
  // merges of this step.
  int Flush() {
    if (group_.empty()) return selection::kStepDone;
    selection::SetProgressKey(step_.restart, settled_);
    selection::WriteRestart(step_.restarts, step_.header, step_.restart);
    const int merged = MergeForWordProcessor(step_, "AUTO LTR", letter_, group_);
    if (merged == 27) return selection::kStepStopped;
    if (merged == 0) {
      (void)store::BeginBulk(files_.handles().p4);
      for (const std::string& number : group_) {
        if (store::ReportFileError("read", p1(), store::ReadRecord(p1(), number, *merged_)) == 0) {
          letters::LogAutoLetter(files_.handles(), *merged_, header_);
        }
      }
      store::ReportIfFailed("write", files_.handles().p4,
                            selection::EndBulkIfBegun(files_.handles().p4));
      selection::SetProgressKey(step_.restart, seen_);
      selection::WriteRestart(step_.restarts, step_.header, step_.restart);
    } else {
      failed_ = true;
    }
    group_.clear();
    return selection::kStepDone;
  }

  const selection::StepContext& step_;
  const store::Handle p5_;
  const std::string today_;
  records::OpenDatabaseFiles files_;
  std::unique_ptr<records::ContactRecord> contact_;
  std::unique_ptr<records::ContactRecord> merged_;  // a contact merged, being logged
  std::string letter_;                              // the letter of the contacts gathered
  bool usable_ = false;                             // whether its header was read
  Header header_{};
  std::vector<std::string> group_;  // the contacts gathered for it
  std::string settled_;             // the progress key before them
  std::string seen_;                // the progress key of the entry read last
  bool failed_ = false;             // a merge did not run: no more are made
  long in_use_ = 0;
};

int MergeAndMoveOn(const selection::StepContext& step) {
  store::ScopedFile p5(dos::JoinPath(TheSession().definitions_dir, "P5.DAT"), store::kOpenReadOnly);
  (void)store::ReportFileError("open P5.DAT", 0, p5.status());
  if (!p5.ok()) return selection::kStepStop;
  if (MergedLetters(step, p5.handle()).Run() != selection::kStepDone) {
    return selection::kStepStopped;
  }
  selection::SetProgressKey(step.restart, "");
  return MoveOnSent(step, p5.handle()).Run();
}

}  // namespace

int PerformAutoLetter(const selection::StepContext& step) {
  Session& s = TheSession();
  std::vector<Byte> detail;
  int copies = 0;
  if (!ReadLetterDetail(step, &detail, &copies)) return selection::kStepStop;
  ui::ClearRect(kLetterRow, 1, 20, 78);
  if (UsesWordProcessor()) return MergeAndMoveOn(step);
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
