// The duplicates screen of the contact screen (Ctrl-F3): the likely duplicate pairs, best
// first, and the merge screen of one pair, which shows the two contacts field by field and
// takes the user's choice of value for each.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "contacts/contact_screen_state.h"
#include "dedupe/duplicates.h"
#include "messages/messages.h"
#include "records/contact_record.h"
#include "session/session.h"
#include "ui/keyboard.h"
#include "ui/line_chooser.h"
#include "ui/screen_writer.h"

namespace ov::contacts {
namespace {

// NUL bytes count as blanks, so a field that was never filled comes out as "", and "  1042"
// followed by two NULs comes out as "1042". The result is for display: store calls and locks take
// the number as the pair gave it.
std::string Trimmed(std::string value) {
  for (char& c : value) c = c == '\0' ? ' ' : c;
  while (!value.empty() && value.back() == ' ') value.pop_back();
  const std::size_t at = value.find_first_not_of(' ');
  return at == std::string::npos ? "" : value.substr(at);
}

// A value as text; one that holds control codes is a number stored in binary: its bytes.
std::string Shown(const std::string& value) {
  const std::string text = Trimmed(value);
  if (text.empty()) return "(blank)";
  // The test sees the trimmed text, where NULs are already spaces, but the hex below is written
  // from the untouched value, so zero bytes keep their place: the bytes 05 00 show as "0x0500". A
  // byte of 0x80 or more does not count as a control code.
  if (std::none_of(text.begin(), text.end(), [](char c) { return c > 0 && c < ' '; })) return text;
  std::string hex = "0x";
  for (const char c : value) {
    char digits[3];
    // Without the cast a signed char of 0xE9 would widen to FFFFFFE9, and the three-byte buffer
    // would keep just "FF".
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex;
}

// A contact that cannot be read gives an empty name, so its row still appears in the list. The
// outer trim removes the joining space when the first or last name is blank.
std::string NameOf(store::Handle p1, const std::string& number) {
  records::ContactRecord contact{};
  if (store::ReadRecord(p1, number, contact) != 0) return "";
  return Trimmed(layout::GetText(contact, records::contact::kFirstName) + " " +
                 layout::GetText(contact, records::contact::kLastName));
}

// Waits for a key, since the next list or screen would otherwise replace the message before it is
// read.
void Tell(const std::string& text) {
  ui::WriteTextAt(23, 2, TheSession().colours.message, text);
  (void)ui::GetKey();
}

// The merge screen of `keep` and `other`, both locked while it is up; true when merged.
class MergeScreen {
 public:
  // Keeps a reference to the files, so they must outlive the screen. One object serves one Run,
  // which appends to take_other_ without clearing it.
  MergeScreen(const records::DatabaseFiles& files, std::string keep, std::string other)
      : files_(files), keep_(std::move(keep)), other_(std::move(other)) {}
  bool Run();

 private:
  bool Lock();
  void Unlock();
  // The merge with the choices made; false, said on screen, when it could not be done.
  bool Merge();

  const records::DatabaseFiles& files_;
  std::string keep_, other_;
  dedupe::ContactLock other_lock_;
  std::vector<dedupe::MergeField> fields_;
  // Runs parallel to fields_: entry i tells whether field i takes the value of `other`.
  std::vector<bool> take_other_;
};

// All or nothing: when `other` is in use, the lock on `keep` is given back before returning false.
// Statuses other than in-use pass here, and the reads in Run then catch a contact that is gone.
bool MergeScreen::Lock() {
  if (store::LockRecord(files_.p1, keep_) == store::kRecordInUse) {
    (void)messages::Ask(messages::kMessageInUse, {Trimmed(keep_)});
    return false;
  }
  if (other_lock_.Lock(other_) == store::kRecordInUse) {
    (void)store::UnlockRecord(files_.p1, keep_);
    (void)messages::Ask(messages::kMessageInUse, {Trimmed(other_)});
    return false;
  }
  return true;
}

void MergeScreen::Unlock() {
  (void)store::UnlockRecord(files_.p1, keep_);
  other_lock_.Unlock();
}

bool MergeScreen::Merge() {
  dedupe::Choices choices;
  for (std::size_t i = 0; i < fields_.size(); ++i) choices[fields_[i].name] = take_other_[i];
  // The merge takes both locks itself, `keep` through the same handle.
  other_lock_.Unlock();
  // `other` was unlocked just above, so another user can take it in between; that is why kInUse
  // names it. Results other than kMerged go on to the unlock of `keep`, so a failed merge leaves
  // neither lock held by this screen.
  switch (dedupe::Merge(files_, keep_, other_, choices)) {
    case dedupe::MergeResult::kMerged:
      return true;
    case dedupe::MergeResult::kInUse:
      (void)messages::Ask(messages::kMessageInUse, {Trimmed(other_)});
      break;
    case dedupe::MergeResult::kNoContact:
      Tell("Not merged: a contact is not there any more");
      break;
    case dedupe::MergeResult::kFailed:
    case dedupe::MergeResult::kUnknownField:
      Tell("Not merged: a file could not be written");
      break;
  }
  (void)store::UnlockRecord(files_.p1, keep_);
  return false;
}

bool MergeScreen::Run() {
  if (!Lock()) return false;
  records::ContactRecord keep{}, other{};
  // Read after locking, so the values compared are those no other user can change while the choice
  // is made.
  if (store::ReadRecord(files_.p1, keep_, keep) != 0 ||
      store::ReadRecord(files_.p1, other_, other) != 0) {
    Unlock();
    Tell("A contact of the pair is not there any more");
    return false;
  }
  fields_ = dedupe::MergeFields(keep, other);
  for (const dedupe::MergeField& f : fields_) take_other_.push_back(f.other_by_default);
  const std::string title = "Merge " + Trimmed(other_) + " (right) into " + Trimmed(keep_);
  bool all = false;
  int current = 0;
  for (;;) {
    // Maps a list row back to its field, as equal fields are left out: if just fields 1 and 3
    // differ, row 1 stands for field 3.
    std::vector<std::size_t> shown;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const dedupe::MergeField& f = fields_[i];
      if (!all && f.keep == f.other) continue;
      char line[96];
      // The star marks the value the merge will take. The columns add up to 74 characters and
      // longer values are cut, so the line fits its buffer.
      std::snprintf(line, sizeof line, "%-16.16s %c%-27.27s %c%-27.27s", f.name.c_str(),
                    take_other_[i] ? ' ' : '*', Shown(f.keep).c_str(), take_other_[i] ? '*' : ' ',
                    Shown(f.other).c_str());
      shown.push_back(i);
      lines.push_back(line);
    }
    console::KeyCode key = console::kKeyEsc;
    const int chosen = ui::ChooseLine(
        title, lines,
        all ? "Enter: the other value  F2: differing fields only  F10 merges  Esc leaves"
            : "Enter: the other value  F2: all fields  F10 merges  Esc leaves",
        {console::FunctionKey(2), console::kKeyF10}, &key, current);
    if (key == console::kKeyEsc) break;
    // Returns without Unlock either way: a failed Merge has already released both contacts.
    if (key == console::kKeyF10) {
      if (Merge()) return true;
      return false;
    }
    if (key == console::FunctionKey(2)) {
      all = !all;
      // The row numbers change with the set of fields shown, so the old position would point at a
      // different field.
      current = 0;
      continue;
    }
    if (chosen < 0) continue;
    current = chosen;
    const std::size_t i = shown[static_cast<std::size_t>(chosen)];
    // Flips the choice in memory; the files are not touched until F10.
    take_other_[i] = !take_other_[i];
  }
  Unlock();
  return false;
}

}  // namespace

// The contact on screen is saved and unlocked first, as it may belong to a pair the merge screen
// has to lock. Afterwards the kept contact of a merge is opened, or else the one that was on
// screen before, which a merge might have removed.
void ContactScreen::Duplicates() {
  if (on_screen_ && Save() != kSaved) return;
  const std::string before = on_screen_ ? Number() : "";
  if (on_screen_) {
    Unlock();
    Clear();
  }
  const store::Handle p1 = context_.files.p1;
  std::string kept;
  int current = 0;
  for (;;) {
    // Searched again on each round, because a merge that was refused may mean a contact has
    // changed or gone since the last search.
    const std::vector<dedupe::Pair> pairs = dedupe::FindPairs(p1);
    std::vector<std::string> lines;
    for (const dedupe::Pair& pair : pairs) {
      char line[96];
      // Columns before the reasons take 52 characters with numbers of up to eight; a long reason
      // text is cut at the end of the buffer.
      std::snprintf(line, sizeof line, "%-8s %-16.16s %-8s %-16.16s %s",
                    Trimmed(pair.first).c_str(), NameOf(p1, pair.first).c_str(),
                    Trimmed(pair.second).c_str(), NameOf(p1, pair.second).c_str(),
                    dedupe::ReasonText(pair.reasons).c_str());
      lines.push_back(line);
    }
    const int chosen = ui::ChooseLine("Duplicates", lines, "Enter compares and merges, Esc leaves",
                                      {}, nullptr, current);
    if (chosen < 0) break;
    current = chosen;
    const dedupe::Pair& pair = pairs[static_cast<std::size_t>(chosen)];
    if (MergeScreen(context_.files, pair.first, pair.second).Run()) {
      kept = pair.first;
      break;
    }
  }
  if (!kept.empty()) {
    Open(kept);
  } else if (!before.empty()) {
    Open(before);
  }
}

}  // namespace ov::contacts
