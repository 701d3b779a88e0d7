/*
 * Builds a task's selection file, a file of sort keys that lead to contacts of P1.DAT.
 * BuildTaskSelection checks the task, deals with an old file, creates a new one and hands it to
 * EnterByHand or to a Scan. The scan walks the key range, puts each readable contact through the
 * sampling or the criteria, and gathers entries that go to the file in groups. Matcher, sample and
 * maximum must be set before Run, and gathered entries flushed before each EndBulk. Criteria that
 * fail or a scan stopped with Esc delete the new file.
 */
#include "selection/selection_builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "criteria/ask_dates.h"
#include "criteria/compile.h"
#include "criteria/criteria_block.h"
#include "criteria/matcher.h"
#include "dictionary/field_pointers.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "selection/hand_entry.h"
#include "selection/key_range.h"
#include "selection/sort_key.h"
#include "selection/step_messages.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "store/sort_entries.h"
#include "ui/keyboard.h"
#include "ui/progress_pace.h"
#include "ui/screen_writer.h"
#include "ui/wait_for_key.h"

namespace ov::selection {
namespace {

using layout::Named;

constexpr int kCaptionContact = 110;
constexpr int kCaptionRead = 111;
constexpr int kCaptionSelected = 112;
// The record number, then the company name: the contact shown.
constexpr std::size_t kShownOffset = records::contact::kNumber.offset;
// Run copies number and name as one stretch of bytes, which holds only while the two fields
// adjoin.
static_assert(records::contact::kCompanyName.offset == records::contact::kNumber.End());
// Entries gathered and then added to the selection file in key order, in one transaction:
// the more, the nearer to one another they land in the file.
constexpr std::size_t kEntriesPerGroup = 20000;

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(dos::HostPath(path).c_str(), &st) == 0;
}

// Removes an old selection file, asking first whether to use it. 0: build anew; 1: the old
// one is used; -1: it cannot be deleted (message 278 shown).
int ClearOldSelection(const SelectionRequest& request, const std::string& path) {
  std::string probe = path;
  store::Handle old = 0;
  if (store::OpenFile(probe, store::kOpenReadOnly, &old) == 0) {
    (void)store::CloseFile(old);
    // An unattended task is never asked: its old file is replaced. The probe is closed before the
    // question, so the file is not held open meanwhile and can be deleted afterwards.
    if (request.attended && Upper(messages::Ask(kMessageUseOldSelection)) == 'Y') return 1;
  }
  // Also reached when the old file is absent or would not open. Whether the path is free is judged
  // by looking for the file afterwards.
  DeleteSelectionFile(path);
  if (Exists(path)) {
    Tell(request.attended, kMessageCannotDelete);
    return -1;
  }
  return 0;
}

// The scan over the key range of P1.DAT.
class Scan {
 public:
  Scan(const SelectionRequest& request, records::OpenDatabaseFiles& files, store::Handle selection)
      : request_(request),
        files_(files),
        selection_(selection),
        sort_fields_(SortFieldsOf(request.header)),
        activity_sort_(HasActivityField(sort_fields_)) {
    contact_ = std::make_unique<records::ContactRecord>();
    company_ = std::make_unique<records::ContactRecord>();
    activity_ = std::make_unique<records::ActivityWorkingForm>(records::EmptyActivity());
    stored_ = std::make_unique<records::ActivityStoredForm>();
    table_ = dictionary::BuildFieldPointers(*request.contacts, *contact_, *activity_);
    // Without a company dictionary the company table stays empty.
    if (request.companies != nullptr) {
      company_table_ = dictionary::BuildFieldPointers(*request.companies, *company_, {});
    }
  }

  void SetMatcher(criteria::CriteriaMatcher* matcher) { matcher_ = matcher; }
  void SetSample(int every, int first) { every_ = every, first_ = first; }
  void SetMaximum(long maximum) { maximum_ = maximum; }

  // Reads the key range and adds the entries. 0 at the end of the range or after S; 1 when
  // the user stopped it with Esc (abort flag set).
  int Run() {
    Session& s = TheSession();
    const KeyRange range = RangeOf(request_.header);
    store::ReportIfFailed(
        "start", files_.handles().p1,
        store::Start(files_.handles().p1, range.key_number, RangeStartKey(range)));
    int result = 0;
    for (;;) {
      const store::Status status = store::ReportFileError(
          "read", files_.handles().p1, store::ReadNext(files_.handles().p1, *contact_));
      if (status == store::kEndOfFile) break;
      std::string key;
      (void)store::CurrentKey(files_.handles().p1, &key);
      const InRange in = TestRange(range, key);
      if (in == InRange::kEnd) break;
      // Tested before the skip below, so that a key is noticed even in a long stretch of contacts
      // the range passes over.
      if (ui::KeyReady()) {
        (void)ui::GetKey();
        ShowProgress();
        // The selection file must not stay locked while the user reads the question.
        AddGathered();
        (void)store::EndBulk(selection_);
        const console::KeyCode answer = messages::Ask(kMessageScanKey);
        if (answer == console::kKeyEsc) {
          // Leaves with no bulk transaction open; the caller's EndBulk then gives
          // kInvalidOperation, which it accepts.
          s.abort_flag = 1;
          return 1;
        }
        (void)store::BeginBulk(selection_);
        // S leaves out the contact just read but keeps the entries so far. The transaction begun
        // again above covers the final flush. After any other key the contact goes on to its
        // tests.
        if (Upper(answer) == 'S') break;
      }
      if (in == InRange::kSkip || !settings::MayRead(*contact_, records::contact::kOwnerCode))
        continue;
      // Counted after the range and access tests, so the sample interval runs over the contacts
      // that pass both.
      ++read_;
      // Counts contacts, not entries: one with three activities in an activity sort adds three
      // entries but counts once, also towards the maximum.
      if (Take()) ++selected_;
      std::copy_n(contact_->begin() + kShownOffset, shown_.size(), shown_.begin());
      if (pace_.Due()) ShowProgress();
      if (maximum_ > 0 && selected_ >= maximum_) break;
      // Looked at between contacts, so one with many activities can carry a group past 20000.
      if (gathered_.size() >= kEntriesPerGroup) {
        AddGathered();
        (void)store::EndBulk(selection_);
        (void)store::BeginBulk(selection_);
      }
    }
    ShowProgress();
    // Adds the last, partly filled group; the transaction is left open for the caller to end.
    AddGathered();
    return result;
  }

  long selected() const { return selected_; }

 private:
  // The contact taken last, the contacts read and those selected; nothing before the first.
  void ShowProgress() {
    if (read_ == 0) return;
    const int colour = TheSession().colours.highlight;
    // The record number, a blank, the company name.
    std::string line(shown_.size() + 1, ' ');
    // Of the 40 characters held, the first 10 go to places 0 to 9, place 10 stays blank and the
    // other 30 go to 11 to 40.
    std::copy_n(shown_.begin(), 10, line.begin());
    std::copy(shown_.begin() + 10, shown_.end(), line.begin() + 11);
    std::replace(line.begin(), line.end(), '\0', ' ');
    ui::WriteTextAt(12, 31, colour, line);
    char count[16];
    std::snprintf(count, sizeof count, "%5ld", read_);
    ui::WriteTextAt(14, 31, colour, count);
    std::snprintf(count, sizeof count, "%5ld", selected_);
    ui::WriteTextAt(15, 31, colour, count);
    ui::ShowClock();
  }
  std::string Text(const layout::Field& field) const {
    std::string text = layout::GetRaw(*contact_, field);
    for (char& c : text) {
      if (c == 0) c = ' ';
    }
    return text;
  }

  // Tests the contact just read and adds its entries; true when it is selected.
  bool Take() {
    if (every_ > 0) {
      // read_ already includes this contact, so counting starts at 1: with an interval of 5 and a
      // first of 2, contacts 2, 7 and 12 are taken.
      if (read_ < first_ || (read_ - first_) % every_ != 0) return false;
      Add(false);
      return true;
    }
    const bool by_activity = matcher_ != nullptr && matcher_->HasActivityConditions();
    if (matcher_ != nullptr) {
      const criteria::FieldSource contact{request_.contacts, &table_};
      const bool has_company = ReadCompany();
      const criteria::FieldSource company{request_.companies, &company_table_};
      matcher_->TestContact(contact, has_company ? &company : nullptr);
      // With activity conditions the contact's own result does not decide here; each activity is
      // tested together with the contact in the loop below.
      if (!by_activity && !matcher_->ContactPasses()) return false;
    }
    // When neither criteria nor sort touch activities, P4.DAT is not read at all.
    if (!by_activity && !activity_sort_) {
      Add(false);
      return true;
    }
    // One entry per activity (sorted by activity fields), or the contact once at its first
    // activity that meets the criteria.
    bool taken = false;
    const std::string number = Text(records::contact::kNumber);
    store::Status status = store::Start(files_.handles().p4, 0, number);
    for (;;) {
      status = store::ReportFileError("read", files_.handles().p4,
                                      store::ReadNext(files_.handles().p4, *stored_));
      if (status != 0) break;
      // The contact's activities are read as one run from its number on, so the first with another
      // number ends them. A contact without activities gets no entry on this path and does not
      // count as selected.
      if (layout::GetRaw(*stored_, records::activity::kContactNumber) != number) break;
      *activity_ = records::FromStoredForm(*stored_);
      if (by_activity) {
        const criteria::FieldSource contact{request_.contacts, &table_};
        if (!matcher_->TestActivity(contact, *activity_)) continue;
      }
      Add(true);
      taken = true;
      if (!activity_sort_) break;
    }
    *activity_ = records::EmptyActivity();
    return taken;
  }

  // False means the matcher gets no company: P2.DAT is not open, the contact has no company
  // number, or the read failed. BuildTaskSelection opens P2.DAT only for criteria with company
  // conditions while multi_contact is 'Y'.
  bool ReadCompany() {
    if (files_.handles().p2 == 0) return false;
    const std::string company = layout::GetRaw(*contact_, records::contact::kCompanyNumber);
    if (company.find_first_not_of(' ') == std::string::npos) return false;
    return store::ReportFileError("read", files_.handles().p2,
                                  store::ReadRecord(files_.handles().p2, company, *company_)) == 0;
  }

  // Without an activity an empty span is passed, so the key is built with no activity data. The
  // entry is only gathered here and reaches the file at the next AddGathered.
  void Add(bool with_activity) {
    const std::string key =
        BuildSortKey(sort_fields_, *request_.contacts, table_, *contact_,
                     with_activity ? ConstByteSpan(*activity_) : ConstByteSpan());
    // The record read last from P1.DAT is the contact: activities are read through P4.DAT.
    store::ReportIfFailed("add sort entry", selection_,
                          gathered_.Add(files_.handles().p1, selection_, key));
  }

  void AddGathered() {
    store::ReportIfFailed("add sort entry", selection_, gathered_.Flush(selection_));
  }

  // The request and files are held by reference and the matcher by pointer, so all three must
  // outlive the scan.
  const SelectionRequest& request_;
  records::OpenDatabaseFiles& files_;
  store::Handle selection_;
  // Must stay declared before activity_sort_, which the constructor computes from it: members are
  // initialised in the order of declaration.
  std::vector<SortField> sort_fields_;
  bool activity_sort_;
  std::unique_ptr<records::ContactRecord> contact_, company_;
  std::unique_ptr<records::ActivityWorkingForm> activity_;
  std::unique_ptr<records::ActivityStoredForm> stored_;
  dictionary::FieldPointers table_, company_table_;
  criteria::CriteriaMatcher* matcher_ = nullptr;
  int every_ = 0, first_ = 0;
  long maximum_ = 0;
  long read_ = 0, selected_ = 0;
  // The record number and company name of the contact taken last.
  std::array<char, 40> shown_{};
  ui::ProgressPace pace_;
  store::SortEntries gathered_;
};

// The task's criteria, compiled and with their dates asked. Nothing when the task selects
// without criteria (kind A from here on); *failed when they do not compile or Esc was pressed.
std::optional<criteria::CriteriaMatcher> TaskCriteria(const SelectionRequest& request,
                                                      bool* missing, bool* failed) {
  *missing = false;
  *failed = false;
  const std::string id = TaskHeader(request.header).Id();
  std::vector<Byte> record(kCriteriaSize, 0);
  // Any status but 0 counts as a missing record, not as failed criteria.
  if (store::ReportFileError("read", request.p7,
                             store::ReadRecord(request.p7, CriteriaKey(id), record)) != 0) {
    *missing = true;
    return std::nullopt;
  }
  const ConstByteSpan bytes(record);
  criteria::Criteria c = criteria::DecodeCriteria(
      bytes.subspan(criteria::kTaskCriteriaOffset, criteria::kCriteriaBlockSize),
      bytes.subspan(criteria::kTaskClassesOffset, criteria::kConditions));
  // A blank expression leaves both flags false, so the caller builds the file by scanning without
  // a matcher.
  if (criteria::IsBlankExpression(c)) return std::nullopt;
  std::string compiled;
  // The dates are asked only once the expression has compiled, as asking them needs the compiled
  // form.
  if (!criteria::CompileCriteria(c.expression, &compiled) ||
      !criteria::AskCriteriaDates(c, compiled, *request.contacts, request.companies,
                                  criteria::kSelectContactsIf, request.attended)) {
    *failed = true;
    return std::nullopt;
  }
  return criteria::CriteriaMatcher(c, compiled);
}

}  // namespace

// Returns 0 when the task can go on, with *path naming its selection file or emptied when it needs
// none, and 1 when it cannot.
int BuildTaskSelection(const SelectionRequest& request, std::string* path) {
  Session& s = TheSession();
  const ConstByteSpan header = request.header;
  Byte kind = TaskHeader(header).SelectionKind();
  const auto sample = [&](int i) { return TaskHeader(header).SampleValue(i); };
  // Refused here because Take reads an interval of 0 or less as no sampling and would select every
  // contact that reaches it.
  if (kind == kSelectSample && sample(0) <= 0) {
    Tell(request.attended, kMessageNothingToSample);
    return 1;
  }
  const std::vector<SortField> sort_fields = SortFieldsOf(header);
  const int key_length = SortKeyLength(sort_fields, *request.contacts);
  // Like the sample test, this comes before the old selection is touched, so a refused task leaves
  // that file as it was.
  if (key_length > kMaxSortKeyLength) {
    Tell(request.attended, kMessageSortKeyTooLong, {kMaxSortKeyLength});
    return 1;
  }
  const int old = ClearOldSelection(request, *path);
  if (old != 0) return old == 1 ? 0 : 1;

  store::ReportIfFailed("create P8.SRT", 0, store::CreateFile(*path, key_length, 0, 0));
  records::OpenDatabaseFiles files;
  (void)files.Open(records::DatabaseFile::kP1, store::kOpenReadOnly);
  (void)files.Open(records::DatabaseFile::kP4, store::kOpenReadOnly);
  store::Handle selection = 0;
  std::string open_path = *path;
  store::ReportIfFailed("open P8.SRT", 0,
                        store::OpenFile(open_path, store::kOpenNormal, &selection));
  // The files are closed before the selection file is deleted; its path text is left unchanged.
  const auto fail = [&] {
    (void)store::CloseFile(selection);
    files.Close();
    DeleteSelectionFile(*path);
    return 1;
  };

  if (kind == kSelectByHand) {
    const int result = EnterByHand(request, files.handles().p1, selection);
    (void)store::CloseFile(selection);
    files.Close();
    // Any result but 0 means there are no entries to keep, so the file just created goes too.
    if (result != 0) DeleteSelectionFile(*path);
    return result;
  }

  ui::ClearRect(10, 1, 20, 78);
  messages::ShowMessageAt(12, 10, s.colours.label, kCaptionContact);
  messages::ShowMessageAt(14, 10, s.colours.label, kCaptionRead);
  messages::ShowMessageAt(15, 10, s.colours.label, kCaptionSelected);

  // Declared before the scan, which keeps a pointer to the matcher inside it.
  std::optional<criteria::CriteriaMatcher> matcher;
  long maximum = 0;
  if (kind == kSelectByCriteria) {
    bool missing = false, failed = false;
    matcher = TaskCriteria(request, &missing, &failed);
    if (failed) return fail();
    // With no criteria record and a sort key of 10 characters no file is needed. The emptied path
    // makes a ContactWalk go over the key range itself, in record-number order.
    if (missing && key_length == 10) {
      (void)store::CloseFile(selection);
      files.Close();
      DeleteSelectionFile(*path);
      path->clear();
      return 0;
    }
    // Read as a signed 32-bit number: 50 stops after 50 contacts, while 0 or a negative value sets
    // no limit. Without a matcher the maximum stays 0 as well.
    const auto max =
        static_cast<std::int32_t>(layout::GetLong(header, {"maximum", 46, 4, layout::Kind::kLong}));
    if (matcher.has_value()) maximum = max > 0 ? max : 0;
  }
  // Checked after the criteria dates have been dealt with and before any contact is read.
  if (s.abort_flag != 0) return fail();
  if (matcher.has_value() && matcher->HasCompanyConditions() && s.multi_contact == 'Y') {
    (void)files.Open(records::DatabaseFile::kP2, store::kOpenReadOnly);
  }

  Scan scan(request, files, selection);
  if (matcher.has_value()) scan.SetMatcher(&*matcher);
  if (kind == kSelectSample) {
    // The three values are interval, first contact and maximum: 5, 2 and 3 take contacts 2, 7 and
    // 12, and the scan stops there.
    scan.SetSample(sample(0), sample(1));
    scan.SetMaximum(sample(2));
  } else {
    scan.SetMaximum(maximum);
  }
  (void)store::BeginBulk(selection);
  const int stopped = scan.Run();
  // The scan ends its bulk work itself when it asks the user something.
  const store::Status ended = store::EndBulk(selection);
  if (ended != recman::kInvalidOperation) store::ReportIfFailed("write", selection, ended);
  // Entries of groups already committed go with the deleted file, so Esc leaves no partial
  // selection, whereas S returns 0 and keeps them.
  if (stopped != 0) return fail();
  (void)store::CloseFile(selection);
  files.Close();
  // Asked once the files are closed, so none of them is held while the user decides.
  if (request.attended && messages::Ask(messages::kMessageGoOnOrStop) == console::kKeyEsc) return 1;
  // A scan that selected no contact gives 1, the same result as a refused or stopped task.
  return scan.selected() > 0 ? 0 : 1;
}

}  // namespace ov::selection
