#include "tasks/auto_letter_merge.h"

#include <memory>
#include <string>
#include <vector>

#include "letters/auto_letter.h"
#include "platform/dos/path_text.h"
#include "records/contact_record.h"
#include "selection/batch_progress.h"
#include "selection/batch_step.h"
#include "selection/contact_walk.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "store/scoped_file.h"
#include "tasks/auto_letter_contacts.h"
#include "tasks/auto_letter_step.h"
#include "tasks/letter_output.h"
#include "tasks/word_processor_letters.h"

namespace ov::tasks {
namespace {

constexpr int kMovedOnPerGroup = 10;

// The second walk of a word-processor run: moves on every contact whose letter went.
class MoveOnSent : public selection::BatchStep {
 public:
  MoveOnSent(const selection::StepContext& step, store::Handle p5)
      : selection::BatchStep(step, {.caption = kMessageMovingOn, .group_size = kMovedOnPerGroup}),
        p5_(p5),
        today_(TodayText()) {}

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
      usable_ = ReadChainLetter(p5_, name, step().attended, &header_);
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
  LetterHeader header_{};
  long not_moved_ = 0;
};

// The letters merged for the word processor, a run for each letter in turn.
class MergedLetters {
 public:
  MergedLetters(const selection::StepContext& step, store::Handle p5)
      : step_(step),
        p5_(p5),
        today_(TodayText()),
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
      usable_ = ReadChainLetter(p5_, name, step_.attended, &header_);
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
    const int merged = MergeForWordProcessor(step_, letter_, group_);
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
  LetterHeader header_{};
  std::vector<std::string> group_;  // the contacts gathered for it
  std::string settled_;             // the progress key before them
  std::string seen_;                // the progress key of the entry read last
  bool failed_ = false;             // a merge did not run: no more are made
  long in_use_ = 0;
};

}  // namespace

int MergeAutoLetters(const selection::StepContext& step) {
  store::ScopedFile p5(dos::JoinPath(TheSession().definitions_dir, "P5.DAT"), store::kOpenReadOnly);
  (void)store::ReportFileError("open P5.DAT", 0, p5.status());
  if (!p5.ok()) return selection::kStepStop;
  if (MergedLetters(step, p5.handle()).Run() != selection::kStepDone) {
    return selection::kStepStopped;
  }
  selection::SetProgressKey(step.restart, "");
  return MoveOnSent(step, p5.handle()).Run();
}

}  // namespace ov::tasks
