// What the two ways of sending automatic letters (tasks/auto_letter_step.h) share: the
// contact taken under its lock, the letter's header, the contact moved on and written.

#ifndef OV_TASKS_AUTO_LETTER_CONTACTS_H_
#define OV_TASKS_AUTO_LETTER_CONTACTS_H_

#include <array>
#include <string>

#include "platform/coding.h"
#include "records/database_files.h"
#include "records/letter_records.h"
#include "store/record_manager.h"

namespace ov::tasks {

using LetterHeader = std::array<Byte, records::kLetterHeaderSize>;

// The contact's record number, 10 characters.
std::string NumberOf(ConstByteSpan contact);

// Today, "YYYYMMDD".
std::string TodayText();

// Shows at row 13 that the contact is in use elsewhere and goes next time.
void ShowInUse(ConstByteSpan contact);

// The header of the letter `name` from P5.DAT; false (message 260 naming it) when missing.
bool ReadChainLetter(store::Handle p5, const std::string& name, bool attended,
                     LetterHeader* header);

// A contact taken for the step. In shared use it is locked and read again under the lock,
// since another workstation may have changed it since the walk read it; the lock is let go
// with the object.
class HeldContact {
 public:
  enum State { kHeld, kInUse, kGone };

  HeldContact(store::Handle p1, ByteSpan contact);
  ~HeldContact();
  HeldContact(const HeldContact&) = delete;
  HeldContact& operator=(const HeldContact&) = delete;

  State state() const { return state_; }

 private:
  const store::Handle p1_;
  const std::string number_;
  State state_ = kHeld;
  bool locked_ = false;
};

// Moves the contact on from the letter `header` (letters/auto_letter.h AdvanceContact) and
// writes it; false when another workstation holds it.
bool MoveOnAndWrite(const records::DatabaseFiles& files, ByteSpan contact, ConstByteSpan header);

}  // namespace ov::tasks

#endif  // OV_TASKS_AUTO_LETTER_CONTACTS_H_
