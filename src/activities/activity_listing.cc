#include "activities/activity_listing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "activities/activity_lines.h"
#include "activities/activity_messages.h"
#include "activities/activity_print.h"
#include "activities/activity_store.h"
#include "activities/activity_work_file.h"
#include "activities/dialer.h"
#include "activities/letter_viewer_hook.h"
#include "forms/dates.h"
#include "forms/editors.h"
#include "messages/help.h"
#include "messages/messages.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"
#include "ui/wait_for_key.h"

namespace ov::activities {
namespace {

using console::KeyCode;

constexpr int kTitleRow = 6;
constexpr int kFirstRow = 7;
constexpr int kPageRows = 14;
using messages::kMessageColumn;
using messages::kMessageRow;
using messages::kPromptRow;
constexpr int kSavedTop = 4;
constexpr int kSavedRows = 20;  // rows 4-23
constexpr int kBatchLines = 20;
constexpr int kBatchesPerKeyCheck = 50;
constexpr int kFilterWidth = 3;
constexpr int kNoActivityLevel = 8;  // the access level that may not delete activities

constexpr int kMessageOrder = 128, kMessageOrderPrompt = 129;
constexpr int kMessageFilter = 130, kMessageFilterPrompt = 131;
constexpr int kMessageContactKeys = 488, kMessageContactKeys2 = 489;
constexpr int kMessageNoOpenFollowUp = 491;
constexpr int kMessageCompanyKeys = 552, kMessageCompanyKeys2 = 553;
constexpr int kMessageWorkFileFull = 770;

constexpr KeyCode kKeyAltF2 = console::kKeyAltF1 + 0x100;
constexpr std::size_t kKeyWidth = kActivityKeyWidth;  // key 0 and key 1 alike
constexpr std::size_t kNumberWidth = 10;
// The activity date and sequence character, which follow the contact or company number in
// both keys.
constexpr std::size_t kDatePartWidth =
    records::activity::kSequence.End() - records::activity::kActivityDate.offset;

// IsEmptyText for a comment line of a working form, quick for the usual all-blank line.
bool IsEmptyComment(ConstByteSpan line) {
  static const std::string blanks(records::kCommentWidth, ' ');
  return std::memcmp(line.data(), blanks.data(), blanks.size()) == 0 || IsEmptyText(line);
}

std::string Today() { return forms::DateText(forms::Today()); }

bool IsKey(KeyCode key, char letter) {
  return key == letter || key == std::tolower(static_cast<unsigned char>(letter));
}

std::string Bytes(ConstByteSpan record, std::size_t offset, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(record.data()) + offset, width);
}

// What a listing reads and how it shows it.
struct ListingSetup {
  explicit ListingSetup(const records::DatabaseFiles& listed) : files(listed) {}

  const records::DatabaseFiles& files;
  bool company = false;
  ListingKind kind = ListingKind::kLongForm;
  std::string number;  // the contact's or the company's record number
  ByteSpan contact;    // the contact of a contact listing
  const char* title = "";
  int keys_message = 0, keys_message2 = 0;
  const char* help_id = "";
};

// Where one activity's lines lie in the work file.
struct Entry {
  int first_line = 0;     // its separator, or its activity line for the first activity
  int activity_line = 0;  // its activity line
  std::string key;        // its key 0: contact, date, sequence
  std::string code;
  bool open = false;  // a follow-up date and no completed-on date
};

class Listing {
 public:
  explicit Listing(const ListingSetup& setup)
      : setup_(setup),
        kinds_(setup.company ? kCompanyListingKinds : kContactListingKinds),
        codes_(setup.files.p3) {}

  // Asks the questions when `ask`; false when they were cancelled.
  bool Ask();
  // Creates the work file and produces the first lines; false (after its message) when the
  // work file cannot be made or there is nothing to list.
  bool Open();
  // Pages until a key ends the listing; that key, with `chosen` the entry under the cursor.
  KeyCode Run(int* chosen);

  const Entry& entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  bool changed() const { return changed_; }

 private:
  int Lines() const { return file_.lines(); }
  bool Produce(int wanted = kBatchLines);
  void Ensure(int line);
  void ProduceAll();
  void Show();
  void ShowKeys();
  void MoveTo(int line);
  int EntryAt(int line) const;
  int Current() const { return EntryAt(cursor_); }
  void NextEntry(int from, bool open_only);
  void PreviousEntry();
  // Acts on a key; true when it ends the listing.
  bool Act(KeyCode key);
  void Complete(int index);
  void Delete(int index);
  void Print(int index);
  bool ReadEntry(int index, records::ActivityWorkingForm& activity);
  bool ReadContact(const std::string& number, std::vector<Byte>& contact);
  // Adds the lines of an activity to `lines`, to be appended to the work file after those.
  void WriteActivityLines(records::ActivityWorkingForm& activity, ConstByteSpan contact,
                          std::vector<WorkLine>& lines);

  const ListingSetup& setup_;
  const LineKinds& kinds_;
  CodeDescriptions codes_;
  WorkFile file_;
  std::vector<Entry> entries_;
  bool oldest_first_ = false;
  std::string filter_;

  // Production: the key (on the key number read along) of the last activity read, and the
  // key 0 of those read with that key, so that reading resumes after them.
  bool done_ = false;      // every activity has been read (or production stopped)
  bool end_line_ = false;  // the last line is the end line
  std::string last_key_;
  std::set<std::string> read_at_last_key_;
  KeyCode pending_key_ = 0;  // a key typed while lines were produced

  int top_ = 0, cursor_ = 0;
  bool changed_ = false;
};

bool Listing::Ask() {
  const int colour = TheSession().colours.message;
  messages::ClearMessageLines();
  (void)messages::ShowOnMessageLine(kMessageOrder);
  const int length =
      messages::ShowMessageAt(kPromptRow, kMessageColumn, colour, kMessageOrderPrompt);
  ui::WaitForKey(kPromptRow, kMessageColumn + length);
  const KeyCode order = ui::GetKey();
  if (order == console::kKeyEsc) return false;
  oldest_first_ = IsKey(order, 'A');

  messages::ClearMessageLines();
  const int width = messages::ShowOnMessageLine(kMessageFilter);
  (void)messages::ShowMessageAt(kPromptRow, kMessageColumn, colour, kMessageFilterPrompt);
  std::array<Byte, kFilterWidth> filter;
  filter.fill(' ');
  if (forms::EditFixedText(filter, kMessageRow, kMessageColumn + width + 1, 'A', "", true) ==
      console::kKeyEsc) {
    return false;
  }
  filter_ = GetText(filter);
  filter_.erase(filter_.find_last_not_of(' ') + 1);
  return true;
}

bool Listing::Open() {
  messages::ClearMessageLines();
  (void)messages::ShowOnMessageLine(messages::kMessageSearching);
  ui::ClearRect(kTitleRow, 1, kTitleRow + kPageRows, console::kColumns - 2);
  std::string title(78, '\xc4');
  const std::size_t length = std::strlen(setup_.title);
  title.replace((title.size() - length) / 2, length, setup_.title);
  ui::WriteTextAt(kTitleRow, 1, TheSession().colours.label, title);
  if (!file_.Create(TheSession().user_id)) {
    (void)messages::Ask(messages::kMessageText, {"Unable to open work file"});
    return false;
  }
  // Only the first page is produced before it shows.
  while (!done_ && entries_.empty()) {
    if (!Produce(kPageRows)) return false;
  }
  if (entries_.empty()) {
    (void)messages::Ask(messages::kMessageNothingToList);
    return false;
  }
  while (!done_ && Lines() < kPageRows) {
    if (!Produce(kPageRows - Lines())) return false;
  }
  return true;
}

bool Listing::ReadContact(const std::string& number, std::vector<Byte>& contact) {
  contact.assign(records::kContactBufferSize, 0);
  const store::Status status = store::ReportFileError(
      "read", setup_.files.p1, store::ReadRecord(setup_.files.p1, number, contact));
  return status == 0;
}

void Listing::WriteActivityLines(records::ActivityWorkingForm& activity, ConstByteSpan contact,
                                 std::vector<WorkLine>& lines) {
  const int written = Lines() + static_cast<int>(lines.size());
  Entry entry;
  entry.first_line = written;
  if (!entries_.empty()) lines.push_back(SeparatorLine(kinds_, activity));
  entry.activity_line = Lines() + static_cast<int>(lines.size());
  entry.key = ActivityKey(activity);
  entry.code = layout::GetText(activity, records::activity::kActivityCode);
  lines.push_back(ActivityLine(kinds_, activity, codes_));
  entry.open = lines.back()[kOpenMarkOffset] == kOpenMark;
  if (setup_.company) lines.push_back(ContactLine(kinds_, activity, contact));
  lines.push_back(FollowUpLine(kinds_, activity, codes_));
  lines.push_back(CompletionLine(kinds_, activity, codes_));
  if (setup_.kind == ListingKind::kLongForm) {
    for (int i = 0; i < records::kCommentLines; ++i) {
      if (IsEmptyComment(
              layout::Bytes(ConstByteSpan(activity), records::activity::kCommentLines, i)))
        continue;
      lines.push_back(CommentLine(kinds_, activity, records::CommentLine(activity, i)));
    }
  }
  entries_.push_back(std::move(entry));
}

// Reads on from the last activity read until at least `wanted` more lines are written or the
// activities end (the end line is then written). Reading starts again from the last key each
// time, so that reads and writes between two batches do not matter. False when a line cannot
// be written (message 770 was shown; the activities of this batch are not listed).
bool Listing::Produce(int wanted) {
  const store::Handle handle = setup_.files.p4;
  const int key_number = setup_.company ? 1 : 0;
  const std::string start =
      last_key_.empty() ? (oldest_first_ ? setup_.number : setup_.number + "999999999") : last_key_;
  (void)store::ReportFileError("start", handle, store::Start(handle, key_number, start));
  std::vector<WorkLine> lines;
  const std::size_t entries_before = entries_.size();
  records::ActivityStoredForm stored{};
  std::vector<Byte> contact;
  std::string contact_number;
  bool contact_found = false;
  while (static_cast<int>(lines.size()) < wanted) {
    const store::Status status = store::ReportFileError(
        "read f/b", handle,
        oldest_first_ ? store::ReadNext(handle, stored) : store::ReadPrevious(handle, stored));
    const std::string key =
        setup_.company ? Bytes(stored, records::activity::kCompanyNumber.offset, kNumberWidth) +
                             Bytes(stored, records::activity::kActivityDate.offset, kDatePartWidth)
                       : Bytes(stored, records::activity::kContactNumber.offset, kKeyWidth);
    if (status != 0 || key.compare(0, kNumberWidth, setup_.number) != 0) {
      done_ = true;
      lines.push_back(EndLine(kinds_));
      break;
    }
    const std::string key0 = ActivityKey(stored);
    if (key == last_key_) {
      if (!read_at_last_key_.insert(key0).second) continue;
    } else {
      last_key_ = key;
      read_at_last_key_ = {key0};
    }
    records::ActivityWorkingForm activity = records::FromStoredForm(stored);
    ConstByteSpan shown_contact = setup_.contact;
    if (setup_.company) {
      const std::string number = layout::GetText(activity, records::activity::kContactNumber);
      if (number != contact_number) {
        contact_number = number;
        contact_found = ReadContact(number, contact);
      }
      shown_contact = contact_found ? ConstByteSpan(contact) : ConstByteSpan();
    }
    const std::string code = layout::GetText(activity, records::activity::kActivityCode);
    if (code == kPrivateCode &&
        (shown_contact.empty() ||
         !settings::MayChange(shown_contact, records::contact::kOwnerCode))) {
      continue;
    }
    if (code.compare(0, filter_.size(), filter_) != 0) continue;
    if (setup_.kind == ListingKind::kFollowUps &&
        (IsEmptyText(layout::Bytes(ConstByteSpan(activity), records::activity::kFollowUpDate)) ||
         !IsEmptyText(layout::Bytes(ConstByteSpan(activity), records::activity::kCompletedOn)))) {
      continue;
    }
    WriteActivityLines(activity, shown_contact, lines);
  }
  if (!file_.Append(lines)) {
    (void)messages::Ask(kMessageWorkFileFull);
    entries_.resize(entries_before);
    done_ = true;
    return false;
  }
  end_line_ = done_;
  return true;
}

// Produces lines until line `line` exists or the activities end. A long production looks for
// a key every kBatchesPerKeyCheck batches: Esc stops it there, any other key is kept for the
// listing.
void Listing::Ensure(int line) {
  for (int batch = 1; !done_ && Lines() <= line; ++batch) {
    if (batch % kBatchesPerKeyCheck == 0 && pending_key_ == 0 && ui::KeyReady()) {
      pending_key_ = ui::GetKey();
      if (pending_key_ == console::kKeyEsc) {
        pending_key_ = 0;
        done_ = true;
        end_line_ = file_.Put(Lines(), EndLine(kinds_));
        break;
      }
    }
    if (!Produce()) break;
  }
}

void Listing::ProduceAll() { Ensure(std::numeric_limits<int>::max() - 1); }

int Listing::EntryAt(int line) const {
  if (entries_.empty() || line < entries_.front().first_line) return -1;
  if (end_line_ && line >= Lines() - 1) return -1;
  const auto after = std::upper_bound(entries_.begin(), entries_.end(), line,
                                      [](int l, const Entry& e) { return l < e.first_line; });
  return static_cast<int>(after - entries_.begin()) - 1;
}

void Listing::ShowKeys() {
  const int colour = TheSession().colours.message;
  messages::ClearMessageLines();
  (void)messages::ShowOnMessageLine(setup_.keys_message);
  (void)messages::ShowMessageAt(kPromptRow, kMessageColumn, colour, setup_.keys_message2);
}

void Listing::Show() {
  std::array<WorkLine, kPageRows> page;
  const int read = file_.GetLines(top_, page);
  for (int row = 0; row < kPageRows; ++row) {
    const int n = top_ + row;
    std::string text(78, ' ');
    if (row < read) text = ShownLine(kinds_, page[static_cast<std::size_t>(row)]);
    const Session& s = TheSession();
    ui::WriteTextAt(kFirstRow + row, 1, n == cursor_ ? s.colours.highlight : s.colours.normal,
                    text);
  }
  ui::SetCursor(kFirstRow + cursor_ - top_, 0);
}

void Listing::MoveTo(int line) {
  Ensure(line);
  cursor_ = std::clamp(line, 0, std::max(0, Lines() - 1));
  if (cursor_ < top_) top_ = cursor_;
  if (cursor_ >= top_ + kPageRows) top_ = cursor_ - kPageRows + 1;
}

void Listing::NextEntry(int from, bool open_only) {
  for (int i = from;; ++i) {
    if (i >= static_cast<int>(entries_.size())) {
      if (done_) break;
      Ensure(Lines());
      if (i >= static_cast<int>(entries_.size())) break;
    }
    if (!open_only || entry(i).open) {
      MoveTo(entry(i).activity_line);
      return;
    }
  }
  if (open_only) (void)messages::Ask(kMessageNoOpenFollowUp);
}

void Listing::PreviousEntry() {
  const int current = Current();
  if (current < 0) {
    if (!entries_.empty()) MoveTo(entries_.back().activity_line);
    return;
  }
  if (cursor_ > entry(current).activity_line) {
    MoveTo(entry(current).activity_line);
  } else if (current > 0) {
    MoveTo(entry(current - 1).activity_line);
  }
}

bool Listing::ReadEntry(int index, records::ActivityWorkingForm& activity) {
  records::ActivityStoredForm stored{};
  const store::Handle handle = setup_.files.p4;
  const store::Status status =
      store::ReportFileError("read", handle, store::ReadRecord(handle, entry(index).key, stored));
  if (status != 0) return false;
  activity = records::FromStoredForm(stored);
  return true;
}

void Listing::Complete(int index) {
  if (!settings::MayChange(setup_.contact, records::contact::kOwnerCode)) return;
  records::ActivityWorkingForm activity{};
  if (!ReadEntry(index, activity)) return;
  if (IsEmptyText(layout::Bytes(ConstByteSpan(activity), records::activity::kFollowUpDate))) return;
  layout::PutText(activity, records::activity::kCompletedOn, Today());
  layout::PutText(activity, records::activity::kCompletedBy, RepFor(setup_.contact));
  std::copy_n(
      layout::Bytes(ConstByteSpan(setup_.contact), records::contact::kCompanyNumber).begin(),
      records::activity::kCompanyNumber.width,
      layout::Bytes(ByteSpan(activity), records::activity::kCompanyNumber).begin());
  records::ActivityStoredForm stored{};
  const std::size_t length = records::ToStoredForm(activity, {}, stored);
  (void)store::ReportFileError(
      "write", setup_.files.p4,
      store::WriteRecord(setup_.files.p4, entry(index).key, ConstByteSpan(stored).first(length)));
  changed_ = true;
  const int at = entry(index).activity_line;
  WorkLine line = ActivityLine(kinds_, activity, codes_);
  entries_[static_cast<std::size_t>(index)].open = line[kOpenMarkOffset] == kOpenMark;
  (void)file_.Put(at, line);
  (void)file_.Put(at + 2, CompletionLine(kinds_, activity, codes_));
}

void Listing::Delete(int index) {
  if (!settings::MayChange(setup_.contact, records::contact::kOwnerCode) ||
      TheSession().access_level == kNoActivityLevel) {
    return;
  }
  const KeyCode answer = messages::Ask(messages::kMessageDelete);
  if (!IsKey(answer, 'Y')) return;
  records::ActivityWorkingForm activity{};
  if (!ReadEntry(index, activity)) return;
  if (!DeleteActivity(setup_.files, activity, setup_.contact)) return;
  changed_ = true;
  const auto i = static_cast<std::size_t>(index);
  const bool last = i + 1 == entries_.size();
  // The first activity has no separator: the next one then loses its own.
  const int first = entries_[i].first_line;
  const int end = !last ? (i == 0 ? entries_[i + 1].activity_line : entries_[i + 1].first_line)
                  : end_line_ ? Lines() - 1
                              : Lines();
  if (!file_.Remove(first, end - first)) return;
  const int removed = end - first;
  entries_.erase(entries_.begin() + index);
  for (std::size_t j = i; j < entries_.size(); ++j) {
    entries_[j].first_line = j == 0 ? 0 : entries_[j].first_line - removed;
    entries_[j].activity_line -= removed;
  }
  Ensure(first);
  MoveTo(first);
}

void Listing::Print(int index) {
  records::ActivityWorkingForm activity{};
  if (!ReadEntry(index, activity)) return;
  std::vector<Byte> contact;
  ConstByteSpan printed = setup_.contact;
  if (setup_.company) {
    printed = ReadContact(layout::GetText(activity, records::activity::kContactNumber), contact)
                  ? ConstByteSpan(contact)
                  : ConstByteSpan();
  }
  std::unique_ptr<ui::SavedRegion> screen = ui::SaveRegion(0, 0, console::kRows, console::kColumns);
  PrintActivity(activity, printed, codes_);
  ui::RestoreRegion(std::move(screen));
}

bool Listing::Act(KeyCode key) {
  const int current = Current();
  switch (key) {
    case console::kKeyUp:
      MoveTo(cursor_ - 1);
      return false;
    case console::kKeyDown:
      MoveTo(cursor_ + 1);
      return false;
    case console::kKeyPgUp:
      top_ = std::max(0, top_ - kPageRows);
      MoveTo(cursor_ - kPageRows);
      return false;
    case console::kKeyPgDn:
      Ensure(top_ + 2 * kPageRows);
      if (top_ + kPageRows < Lines()) top_ += kPageRows;
      MoveTo(std::min(cursor_ + kPageRows, Lines() - 1));
      return false;
    case console::kKeyHome:
      if (top_ == 0) {
        cursor_ = 0;
      } else {
        cursor_ -= top_;
        top_ = 0;
      }
      return false;
    case console::kKeyEnd:
      // The last page, so that the end line shows too.
      ProduceAll();
      top_ = std::max(0, Lines() - kPageRows);
      if (!entries_.empty()) MoveTo(entries_.back().activity_line);
      return false;
    case console::kKeyTab:
      NextEntry(current + 1, false);
      return false;
    case console::kKeyShiftTab:
      PreviousEntry();
      return false;
    case console::FunctionKey(1):
      (void)messages::ShowHelp(setup_.help_id);
      return false;
    case console::kKeyEsc:
    case console::FunctionKey(3):
    case console::FunctionKey(4):
    case console::FunctionKey(10):
      return true;
    default:
      break;
  }
  if (IsKey(key, 'N')) {
    NextEntry(current + 1, true);
    return false;
  }
  if (current < 0) return false;
  if (key == console::kKeyEnter || IsKey(key, 'S')) return true;
  if (IsKey(key, 'P')) {
    Print(current);
    return false;
  }
  if (key == console::AltLetterKey('V')) {
    const std::string& code = entry(current).code;
    records::ActivityWorkingForm activity{};
    if ((code == "LTS" || code == "ALS" || (code == "FXS" && !setup_.company)) &&
        ReadEntry(current, activity)) {
      ViewSentLetter(activity);
    }
    return false;
  }
  if (setup_.company) return IsKey(key, 'C') || IsKey(key, 'F');
  if (IsKey(key, 'A') || key == console::FunctionKey(5)) return true;
  if (IsKey(key, 'C') || key == kKeyAltF2) {
    Complete(current);
  } else if (IsKey(key, 'D') || key == console::FunctionKey(2)) {
    Delete(current);
  } else if (key == console::FunctionKey(8) && TheSession().dialer != 0) {
    Dial(setup_.files.p3, setup_.contact, -1, records::contact::kOwnerCode);
  }
  return false;
}

KeyCode Listing::Run(int* chosen) {
  ShowKeys();
  while (true) {
    Show();
    KeyCode key = pending_key_;
    pending_key_ = 0;
    if (key == 0) {
      ui::WaitForKey(kFirstRow + cursor_ - top_, 0);
      key = ui::GetKey();
    }
    if (Act(key)) {
      *chosen = Current();
      return key;
    }
    ShowKeys();
  }
}

// Runs a listing with its screen saved around it; the key that ended it (Esc when it could
// not open) and the entry chosen, or -1.
template <typename Done>
void RunListing(const ListingSetup& setup, bool ask, Done&& done) {
  std::unique_ptr<ui::SavedRegion> saved =
      ui::SaveRegion(0, kSavedTop, kSavedRows, console::kColumns);
  if (saved == nullptr) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return;
  }
  Listing listing(setup);
  int chosen = -1;
  KeyCode key = console::kKeyEsc;
  if ((!ask || listing.Ask()) && listing.Open()) key = listing.Run(&chosen);
  done(listing, key, chosen);
  ui::RestoreRegion(std::move(saved));
}

}  // namespace

ContactListingResult ListContactActivities(const records::DatabaseFiles& files, ByteSpan contact,
                                           ListingKind kind, bool ask) {
  static constexpr const char* kTitles[] = {" Activity Listing - Long Form ",
                                            " Follow-Ups to be completed ",
                                            " Activity Listing - Short Form "};
  ListingSetup setup(files);
  setup.kind = kind;
  setup.number = layout::GetText(contact, records::contact::kNumber);
  setup.contact = contact;
  setup.title = kTitles[static_cast<int>(kind)];
  setup.keys_message = kMessageContactKeys;
  setup.keys_message2 = kMessageContactKeys2;
  setup.help_id = "FK-327";
  ContactListingResult result;
  RunListing(setup, ask, [&](const Listing& listing, KeyCode key, int chosen) {
    result.changed = listing.changed();
    result.key = IsKey(key, 'S') || key == console::kKeyEnter ? console::kKeyEnter
                 : IsKey(key, 'A')                            ? console::FunctionKey(5)
                                                              : key;
    if (result.key == console::kKeyEnter && chosen >= 0) {
      result.activity = listing.entry(chosen).key.substr(kNumberWidth);
    }
  });
  return result;
}

CompanyListingResult ListCompanyActivities(const records::DatabaseFiles& files,
                                           ConstByteSpan company, bool ask) {
  ListingSetup setup(files);
  setup.company = true;
  setup.number = layout::GetText(company, records::company::kNumber);
  setup.title = " Activity Listing - Long Form ";
  setup.keys_message = kMessageCompanyKeys;
  setup.keys_message2 = kMessageCompanyKeys2;
  setup.help_id = "FK-328";
  CompanyListingResult result;
  RunListing(setup, ask, [&](const Listing& listing, KeyCode key, int chosen) {
    result.key = IsKey(key, 'S') || key == console::kKeyEnter ? console::kKeyEnter
                 : IsKey(key, 'C')                            ? 'C'
                 : IsKey(key, 'F')                            ? 'F'
                                                              : key;
    if (chosen >= 0 && (result.key == console::kKeyEnter || result.key == 'C')) {
      result.contact = listing.entry(chosen).key.substr(0, kNumberWidth);
      if (result.key == console::kKeyEnter) {
        result.activity = listing.entry(chosen).key.substr(kNumberWidth);
      }
    }
  });
  return result;
}

}  // namespace ov::activities
