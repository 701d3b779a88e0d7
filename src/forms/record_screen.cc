#include "forms/record_screen.h"

#include <algorithm>

#include "forms/field_entry_edit.h"
#include "forms/form.h"
#include "forms/record_merge.h"
#include "messages/messages.h"
#include "session/session.h"
#include "ui/screen_block.h"

namespace ov::forms {

namespace {

// Block length up to which a custom screen holds no field entries.
constexpr int kEmptyScreenLength = 470;

}  // namespace

RecordScreen::RecordScreen(store::Handle file, int custom_first_field)
    : file_(file), custom_first_field_(custom_first_field) {}

std::string RecordScreen::Number() const {
  return GetText(ConstByteSpan(record_).subspan(kRecordNumberOffset, kRecordNumberWidth));
}

void RecordScreen::MarkNew() {
  snapshot_.fill(0xFF);
  is_new_ = true;
}

void RecordScreen::ReleaseLock(const std::string& number) {
  (void)store::ReportFileError("unlock", file_, store::UnlockRecord(file_, number));
}

void RecordScreen::Unlock() {
  if (locked_.empty()) return;
  ReleaseLock(locked_);
  locked_.clear();
}

void RecordScreen::Clear() {
  Unlock();
  record_.fill(0);
  snapshot_.fill(0);
  on_screen_ = false;
  is_new_ = false;
  mode_ = ScreenMode::kMain;
  LoadScreen();
  Draw();
}

void RecordScreen::LoadScreen() {
  LoadDefinition(mode_);
  if (mode_ == ScreenMode::kMain) PutKeyLabels(keys_);
}

void RecordScreen::Redraw() {
  DrawTitle();
  LoadScreen();
  Draw();
}

void RecordScreen::MainScreen() {
  mode_ = ScreenMode::kMain;
  LoadScreen();
  Draw();
  start_field_ = FirstField();
}

void RecordScreen::NextCustomScreen() {
  mode_ = mode_ == ScreenMode::kCustom ? ScreenMode::kSecondCustom : ScreenMode::kCustom;
  LoadScreen();
  if (DecodeFixed16(ConstByteSpan(ui::CurrentScreenBlock()).subspan(0, 2)) <= kEmptyScreenLength) {
    mode_ = ScreenMode::kMain;
    LoadScreen();
  }
  Draw();
  start_field_ = FirstField();
}

void RecordScreen::Open(std::string number, bool stepping) {
  number.resize(kRecordNumberWidth, ' ');
  const store::Status lock = store::LockRecord(file_, number);
  if (lock == store::kRecordInUse) {
    (void)messages::Ask(messages::kMessageInUse, {number});
    if (!stepping) Clear();
    return;
  }
  (void)store::ReportFileError("read", file_, lock);
  locked_ = TheSession().users > 1 ? number : "";
  record_.fill(0);
  const store::Status status =
      store::ReportFileError("read", file_, store::ReadRecord(file_, number, record_));
  if (status != 0) {
    StartNew(number);
  } else if (!MayRead()) {
    Clear();
  } else {
    ShowRead();
  }
}

int RecordScreen::Save() {
  const ConstByteSpan typed =
      ConstByteSpan(record_).subspan(kRecordNumberOffset, kRecordNumberWidth);
  if (!on_screen_ ||
      std::all_of(typed.begin(), typed.end(), [](Byte b) { return b == ' ' || b == 0; })) {
    return kSaved;
  }
  if (!Changed()) return kSaved;
  const std::string number = Number();
  if (!MayChange()) {
    (void)messages::Ask(kMessageNotAllowedToChange);
    return kNotSaved;
  }
  if (IsEmpty() && !console::IsYes(messages::Ask(kMessageEmptyRecord))) return kNotSaved;
  bool merged = BeforeMerge();
  if (TheSession().users > 1 && !is_new_) {
    RecordScreenBuffer stored{};
    const store::Status status =
        store::ReportFileError("read", file_, store::ReadRecord(file_, number, stored));
    if (status == 0 && MergeStoredChanges(record_, snapshot_, stored)) merged = true;
  }
  if (merged) {
    Draw();  // the merged values may be shorter than those shown
    (void)messages::Ask(kMessageMerged, {number});
    return kRefreshed;
  }
  BeforeWrite();
  (void)store::ReportFileError("write", file_, store::WriteRecord(file_, number, record_));
  AfterWrite();
  snapshot_ = record_;
  is_new_ = false;
  return kSaved;
}

console::KeyCode RecordScreen::RunKeys() {
  while (true) {
    console::KeyCode key = console::kKeyEsc;
    if (!on_screen_) {
      const std::vector<ConstByteSpan> entries =
          ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()));
      if (!entries.empty()) {
        const FieldEntry entry(entries[0]);
        key = EditField(entry, Buffers(), entry.Row(), entry.Column());
      }
      field_ = 0;
    } else {
      FormCursor cursor;
      key = Form(FirstField(), 0, std::max(FirstField(), start_field_), cursor, Buffers(),
                 [this](int field) { AfterField(field); });
      start_field_ = std::max(FirstField(), cursor.next);
      field_ = cursor.edited;
    }
    if (RunKey(keys_, key)) return key;
  }
}

}  // namespace ov::forms
