#include "activities/activity_screen.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "activities/activity_listing.h"
#include "activities/activity_messages.h"
#include "activities/activity_store.h"
#include "activities/activity_summary.h"
#include "activities/comment_editor.h"
#include "activities/dialer.h"
#include "activities/letter_viewer_hook.h"
#include "forms/dates.h"
#include "forms/field_entry_edit.h"
#include "forms/form_fields.h"
#include "forms/screen_keys.h"
#include "messages/messages.h"
#include "records/code_record.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "ui/function_key_bar.h"
#include "ui/paint.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"

namespace ov::activities {
namespace {

using console::IsYes;
using console::KeyCode;

constexpr int kNameLineWidth = 65;
using console::FunctionKey;

constexpr int kF5 = 4, kF6 = 5;  // label indices

// Where the follow-up and completed-by checks report an unknown code, and the place an
// empty code clears.
struct CodeCheck {
  int field;
  char kind;
  int row, column;  // "Not Found"
  int clear_column, clear_width;
};
constexpr CodeCheck kCodeChecks[] = {
    {kFollowUpCodeField, records::kFollowUpCodes, 8, 35, 31, 20},
    {kCompletedByField, records::kAccountReps, 9, 69, 69, 8},
};

bool IsMove(KeyCode key) {
  switch (key) {
    case 0:
    case console::kKeyEnter:
    case console::kKeyTab:
    case console::kKeyRight:
    case console::kKeyDown:
    case console::kKeyLeft:
    case console::kKeyShiftTab:
    case console::kKeyUp:
    case console::kKeyHome:
    case console::kKeyEnd:
      return true;
    default:
      return false;
  }
}

std::string Today() { return forms::DateText(forms::Today()); }

std::string Label(int index) {
  const ByteSpan block = ui::CurrentScreenBlock();
  return block.size() < ui::kScreenPaintedText ? "" : ui::KeyLabel(block, index);
}

class ActivityScreen {
 public:
  ActivityScreen(const records::DatabaseFiles& files, ByteSpan contact, std::string_view name_line,
                 const MoreKeysMenu& more_keys, records::ActivityWorkingForm& working)
      : files_(files), contact_(contact), more_keys_(more_keys), working_(working) {
    name_.resize(kNameLineWidth, ' ');
    PutText(ByteSpan(name_), name_line);
    buffers_ = {ByteSpan(working_), contact_, ByteSpan(name_), {}};
    for (ConstByteSpan entry : ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()))) {
      fields_.emplace_back(entry);
    }
    keys_ = Keys(Label(kF5), Label(kF6));
  }

  KeyCode Run(int flags);

 private:
  bool Shown() const { return shown_; }
  int LastField() const { return static_cast<int>(fields_.size()) - 1; }
  void Redisplay();
  void ClearWorking();
  void Clear();
  void Show();
  void ShowLabels();
  void EnterDate();
  void StartNew(const std::string& date);
  bool CodesPass(int field);
  bool Changed() const { return is_new_ || working_ != snapshot_; }
  bool SaveShown();
  void Delete();
  void Neighbour(bool forward);
  void DialContact() { Dial(files_.p3, contact_, field_, records::contact::kOwnerCode); }
  // Runs a listing and acts on what it returns; true when that leaves the screen.
  bool List(ListingKind kind, bool ask);
  void ShowChosen(const std::string& date_and_sequence);
  KeyCode EditCurrent();
  int Moved(int field, KeyCode key) const;
  // The screen's keys; `f5_label` and `f6_label` are its definition's.
  forms::ScreenKeys Keys(const std::string& f5_label, const std::string& f6_label);
  // Acts on a key that is not a move; returns true when it leaves the screen.
  bool Act(KeyCode key) { return forms::RunKey(keys_, key); }
  void Copy();
  void Complete();

  const records::DatabaseFiles& files_;
  const ByteSpan contact_;
  const MoreKeysMenu& more_keys_;
  records::ActivityWorkingForm& working_;
  records::ActivityWorkingForm snapshot_{};
  std::vector<Byte> name_;
  forms::RecordBuffers buffers_;
  std::vector<forms::FieldEntry> fields_;
  forms::ScreenKeys keys_;

  int field_ = kDateField;
  bool shown_ = false;
  bool is_new_ = false;
  bool copy_mode_ = false;
  bool saved_labels_ = false;  // since the last save the F6 label reads as F5's, F2 is blank
  std::string last_date_;
  Byte last_sequence_ = kFirstSequence;
  bool summary_due_ = false;  // an activity was saved, completed or deleted
  KeyCode leave_key_ = 0;     // the key a listing left the screen with
  std::string last_saved_key_;
};

void ActivityScreen::Redisplay() {
  ui::PaintScreen();
  ui::ShowFunctionKeyBar();
  forms::ShowFields(0, kDateField - 1, buffers_);
}

void ActivityScreen::ClearWorking() {
  const std::string number = layout::GetText(contact_, records::contact::kNumber);
  working_ = records::EmptyActivity();
  layout::PutText(working_, records::activity::kContactNumber, number);
  forms::ResetFields(kDateField, 0, buffers_);
}

void ActivityScreen::ShowLabels() {
  saved_labels_ = false;
  forms::PutKeyLabels(keys_);
  ui::ShowFunctionKeyBar();
}

void ActivityScreen::Clear() {
  ClearWorking();
  forms::BlankFields(kDateField);
  shown_ = is_new_ = copy_mode_ = false;
  field_ = kDateField;
  ShowLabels();
}

void ActivityScreen::Show() {
  forms::ShowFields(kDateField, 0, buffers_);
  snapshot_ = working_;
  last_date_ = layout::GetText(working_, records::activity::kActivityDate);
  last_sequence_ = working_[records::activity::kSequence.offset];
  shown_ = true;
  field_ = kCodeField;
  ShowLabels();
}

// A new activity on `date` with a free sequence character: everything after the key cleared,
// the rep the user's.
void ActivityScreen::StartNew(const std::string& date) {
  ClearWorking();
  layout::PutText(working_, records::activity::kActivityDate, date);
  working_[records::activity::kSequence.offset] = kFirstSequence;
  (void)FindFreeKey(files_.p4, working_);
  layout::PutText(working_, records::activity::kAccountRep, RepFor(contact_));
  forms::BlankFields(kDateField);
  Show();
  is_new_ = true;
}

void ActivityScreen::EnterDate() {
  const std::string date = layout::GetText(working_, records::activity::kActivityDate);
  if (IsEmptyText(layout::Bytes(ConstByteSpan(working_), records::activity::kActivityDate))) return;
  if (copy_mode_) {
    // The copy keeps everything but its key: a new date and a free sequence character. The
    // activity copied is never read back over it, even when the new date is its own.
    working_[records::activity::kSequence.offset] = kFirstSequence;
    (void)FindFreeKey(files_.p4, working_);
    Show();
    is_new_ = true;
    copy_mode_ = false;
    return;
  }
  working_[records::activity::kSequence.offset] = last_sequence_;
  records::ActivityWorkingForm read{};
  switch (ReadActivity(files_, contact_, ActivityKey(working_), read)) {
    case ReadResult::kFound:
      working_ = read;
      Show();
      is_new_ = false;
      return;
    case ReadResult::kForbidden:
      (void)messages::Ask(kMessagePrivate);
      return;
    case ReadResult::kNotFound:
      StartNew(date);
      return;
  }
}

void ActivityScreen::ShowChosen(const std::string& date_and_sequence) {
  const std::string key = layout::GetText(contact_, records::contact::kNumber) + date_and_sequence;
  records::ActivityWorkingForm read{};
  if (ReadActivity(files_, contact_, key, read) != ReadResult::kFound) return;
  working_ = read;
  forms::BlankFields(kDateField);
  Show();
  is_new_ = copy_mode_ = false;
}

bool ActivityScreen::List(ListingKind kind, bool ask) {
  const ContactListingResult result = ListContactActivities(files_, contact_, kind, ask);
  if (result.changed) summary_due_ = true;
  switch (result.key) {
    case console::kKeyEnter:
      ShowChosen(result.activity);
      return false;
    case console::FunctionKey(5):
      return Act(console::FunctionKey(5));
    case console::FunctionKey(3):
    case console::FunctionKey(4):
    case console::FunctionKey(10):
      leave_key_ = result.key;
      return true;
    default:
      return false;
  }
}

bool ActivityScreen::CodesPass(int field) {
  for (const CodeCheck& check : kCodeChecks) {
    if (check.field != field) continue;
    const ConstByteSpan code = fields_[field].Value(buffers_);
    const int highlight = TheSession().colours.highlight;
    if (IsEmptyText(code)) {
      ui::WriteTextAt(check.row, check.clear_column, highlight,
                      std::string(check.clear_width, ' '));
      return true;
    }
    const std::string key = records::CodeKey(check.kind, GetText(code));
    const store::Status status =
        store::ReportFileError("read", files_.p3, store::ReadRecord(files_.p3, key, {}));
    if (status == 0) return true;
    ui::WriteTextAt(check.row, check.column, highlight, "Not Found");
    return false;
  }
  return true;
}

bool ActivityScreen::SaveShown() {
  if (!shown_ || !Changed()) return true;
  const SaveResult result = SaveActivity(files_, working_, contact_, is_new_);
  ui::ShowFunctionKeyBar();  // the saving message covered it
  switch (result) {
    case SaveResult::kSaved:
      is_new_ = false;
      snapshot_ = working_;
      summary_due_ = true;
      last_saved_key_ = ActivityKey(working_);
      last_sequence_ = working_[records::activity::kSequence.offset];
      saved_labels_ = true;
      forms::PutKeyLabels(keys_);
      return true;
    case SaveResult::kNothingToSave:
      return true;
    case SaveResult::kNoCode:
      field_ = kCodeField;
      return false;
    case SaveResult::kRefused:
      return false;
  }
  return false;
}

void ActivityScreen::Delete() {
  if (!shown_ || !settings::MayChange(contact_, records::contact::kOwnerCode)) return;
  if (!IsYes(messages::Ask(messages::kMessageDelete))) return;
  if (!is_new_ && DeleteActivity(files_, working_, contact_)) summary_due_ = true;
  Clear();
}

void ActivityScreen::Neighbour(bool forward) {
  if (shown_ && Changed() && !SaveShown()) return;
  const std::string number = layout::GetText(contact_, records::contact::kNumber);
  const std::string from = shown_ ? ActivityKey(working_)
                           : forward
                               ? number
                               : number + std::string(kActivityKeyWidth - number.size(), '\xff');
  (void)store::ReportFileError("start", files_.p4, store::Start(files_.p4, 0, from));
  records::ActivityStoredForm stored{};
  while (true) {
    const store::Status status = store::ReportFileError(
        "read f/b", files_.p4,
        forward ? store::ReadNext(files_.p4, stored) : store::ReadPrevious(files_.p4, stored));
    if (status != 0 ||
        layout::GetText(ConstByteSpan(stored), records::activity::kContactNumber) != number)
      break;
    if (ActivityKey(stored) == from) continue;
    records::ActivityWorkingForm read = records::FromStoredForm(stored);
    if (!MayShow(read, contact_)) continue;
    working_ = read;
    forms::BlankFields(kDateField);
    Show();
    is_new_ = copy_mode_ = false;
    return;
  }
  (void)messages::Ask(kMessageNoMoreActivities);
}

KeyCode ActivityScreen::EditCurrent() {
  if (field_ >= kFirstCommentField) {
    const CommentEditResult result =
        EditComments(working_, field_ - kFirstCommentField, [this] { DialContact(); });
    if (result.key == 0) field_ = result.field;
    return result.key;
  }
  const forms::FieldEntry& entry = fields_[field_];
  return forms::EditField(entry, buffers_, entry.Row(), entry.Column(), 0, kScreenHelpId);
}

int ActivityScreen::Moved(int field, KeyCode key) const {
  if (key == console::kKeyDown && (field == kFollowUpCodeField || field == kCompletedOnField)) {
    return kFirstCommentField;
  }
  switch (key) {
    case 0:
      return field;
    case console::kKeyLeft:
    case console::kKeyShiftTab:
    case console::kKeyUp:
      return std::max(kCodeField, field - 1);
    case console::kKeyHome:
      return kCodeField;
    case console::kKeyEnd:
      return kCompletedByField;
    default:
      return std::min(LastField(), field + 1);
  }
}

void ActivityScreen::Copy() {
  if (!SaveShown()) return;
  copy_mode_ = true;
  field_ = kDateField;
  forms::PutKeyLabels(keys_);
  ui::ShowFunctionKeyBar();
}

void ActivityScreen::Complete() {
  if (shown_ &&
      !IsEmptyText(layout::Bytes(ConstByteSpan(working_), records::activity::kFollowUpDate))) {
    layout::PutText(working_, records::activity::kCompletedOn, Today());
    layout::PutText(working_, records::activity::kCompletedBy, RepFor(contact_));
  }
}

forms::ScreenKeys ActivityScreen::Keys(const std::string& f5_label, const std::string& f6_label) {
  const auto listing = [this](ListingKind kind) {
    return [this, kind] { return field_ == kDateField && List(kind, true); };
  };
  const auto del = forms::Stay([this] { Delete(); });
  const auto copy = [this] {
    if (!shown_) return Act(FunctionKey(5));
    Copy();
    return false;
  };
  const auto leave_saved = [this] { return SaveShown(); };
  const auto saved = [this] { return saved_labels_; };
  const auto shown = [this] { return shown_; };
  return {
      {.key = FunctionKey(2), .label = "", .when = saved, .run = del},
      {.key = FunctionKey(2),
       .label = "Delete",
       .when = [this] { return shown_ && field_ > kDateField; },
       .run = del},
      {.key = FunctionKey(2), .label = "", .run = del},
      {.key = FunctionKey(3), .run = leave_saved},
      {.key = FunctionKey(4), .run = leave_saved},
      {.key = FunctionKey(5), .run = forms::Stay([this] {
                                if (shown_ && !SaveShown()) return;
                                StartNew(shown_ && !last_date_.empty() ? last_date_ : Today());
                              })},
      {.key = FunctionKey(6), .label = f5_label, .when = saved, .run = copy},
      {.key = FunctionKey(6), .label = "Copy", .when = shown, .run = copy},
      {.key = FunctionKey(6), .label = f6_label, .run = copy},
      {.key = FunctionKey(7), .run = listing(ListingKind::kLongForm)},
      {.key = console::CtrlFunctionKey(7), .run = listing(ListingKind::kFollowUps)},
      {.key = console::AltFunctionKey(7), .run = listing(ListingKind::kShortForm)},
      {.key = FunctionKey(8), .run = forms::Stay([this] {
                                if (TheSession().dialer != 0) DialContact();
                              })},
      {.key = FunctionKey(9), .run = forms::Stay([this] {
                                if (shown_ && !SaveShown()) return;
                                if (more_keys_) more_keys_();
                                Redisplay();
                                Clear();
                              })},
      {.key = console::AltFunctionKey(2),
       .run =
           [this] {
             Complete();
             return Act(console::kKeyF10);
           }},
      {.key = console::kKeyF10,
       .run =
           [this] {
             if (!shown_) return true;
             if (SaveShown()) Clear();
             return false;
           }},
      {.key = console::kKeyEsc,
       .run =
           [this] {
             if (!shown_) return true;
             if (IsYes(messages::Ask(messages::kMessageDiscard))) Clear();
             return false;
           }},
      {.key = console::kKeyPgUp, .run = forms::Stay([this] { Neighbour(false); })},
      {.key = console::kKeyPgDn, .run = forms::Stay([this] { Neighbour(true); })},
      {.key = console::AltLetterKey('V'), .when = shown, .run = forms::Stay([this] {
                                                           const std::string code = layout::GetText(
                                                               working_,
                                                               records::activity::kActivityCode);
                                                           if (code == "LTS" || code == "ALS")
                                                             ViewSentLetter(working_);
                                                         })},
  };
}

KeyCode ActivityScreen::Run(int flags) {
  Redisplay();
  ClearWorking();
  forms::BlankFields(kDateField);
  ShowLabels();
  KeyCode key = 0;
  bool leave = (flags & kOpenWithListing) != 0 && List(ListingKind::kLongForm, false);
  while (!leave) {
    const int field = field_;
    key = EditCurrent();
    if (field >= kFirstCommentField && key == 0) continue;
    const bool checked =
        key == console::kKeyEsc || key == console::FunctionKey(2) || CodesPass(field);
    if (!checked) continue;
    if (IsMove(key)) {
      if (field == kDateField) {
        EnterDate();
      } else if (shown_) {
        field_ = Moved(field, key);
      }
      continue;
    }
    leave = Act(key);
  }
  if (leave_key_ != 0) key = leave_key_;
  if (summary_due_) {
    RecomputeContactSummary(files_, contact_, Today(), last_saved_key_, key != console::kKeyEsc);
  }
  return key;
}

}  // namespace

KeyCode RunActivityScreen(const records::DatabaseFiles& files, ByteSpan contact,
                          std::string_view name_line, const MoreKeysMenu& more_keys, int flags) {
  std::unique_ptr<records::ActivityWorkingForm> working;
  try {
    working = std::make_unique<records::ActivityWorkingForm>();
  } catch (const std::bad_alloc&) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return console::FunctionKey(3);
  }
  ActivityScreen screen(files, contact, name_line, more_keys, *working);
  return screen.Run(flags);
}

}  // namespace ov::activities
