/*
 * Takes one contact through an automatic letter: locks it, finds the letter's header, then
 * advances the contact and writes it back. HeldContact refreshes the caller's buffer under the
 * lock, so a decision based on the contact before it was taken must be made again afterwards.
 */
#include "tasks/auto_letter_contacts.h"

#include "forms/dates.h"
#include "letters/auto_letter.h"
#include "records/contact_record.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "tasks/auto_letter_step.h"
#include "ui/screen_writer.h"

namespace ov::tasks {

std::string NumberOf(ConstByteSpan contact) {
  return layout::GetRaw(contact, records::contact::kNumber);
}

std::string TodayText() { return forms::DateText(forms::Today()); }

void ShowInUse(ConstByteSpan contact) {
  const std::string line = NumberOf(contact) + " is in use elsewhere: its letter goes next time";
  ui::WriteTextAt(13, 10, TheSession().colours.highlight, line);
}

bool ReadChainLetter(store::Handle p5, const std::string& name, bool attended,
                     LetterHeader* header) {
  const std::string key = records::LetterKey(name);
  if (store::ReportFileError("read", p5, store::ReadRecord(p5, key, *header)) == 0 &&
      layout::GetByte(*header, records::LetterField("kind")) == records::kLetterKind) {
    return true;
  }
  selection::Tell(attended, kMessageAutoLetterMissing, {key.substr(1)});
  return false;
}

HeldContact::HeldContact(store::Handle p1, ByteSpan contact) : p1_(p1), number_(NumberOf(contact)) {
  // With one user nothing is locked or read again: the buffer stays as the caller filled it and
  // the state stays kHeld.
  if (TheSession().users <= 1) return;
  const store::Status status = store::ReportFileError("lock", p1, store::LockRecord(p1, number_));
  if (status == store::kRecordInUse) {
    state_ = kInUse;
    return;
  }
  // Set before the read, so that the destructor releases the lock even when the contact turns out
  // to be gone.
  locked_ = true;
  if (store::ReportFileError("read", p1, store::ReadRecord(p1, number_, contact)) != 0) {
    state_ = kGone;
  }
}

HeldContact::~HeldContact() {
  if (locked_) (void)store::UnlockRecord(p1_, number_);
}

bool MoveOnAndWrite(const records::DatabaseFiles& files, ByteSpan contact, ConstByteSpan header) {
  // The buffer is changed before the write, so after a false return it holds the advanced contact
  // while the file does not.
  letters::AdvanceContact(files, contact, header);
  const store::Status status = store::WriteRecord(files.p1, NumberOf(contact), contact);
  if (status == store::kRecordInUse) return false;
  store::ReportIfFailed("write", files.p1, status);
  return true;
}

}  // namespace ov::tasks
