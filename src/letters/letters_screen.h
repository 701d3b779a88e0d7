// The letters screen ("OVPM18", or "OVWP18" when a word processor is configured): the stored
// letters of P5.DAT looked up by name, created, copied, deleted, locked against change, their
// text edited, and printed for the contact the screen was opened for.

#ifndef OV_LETTERS_LETTERS_SCREEN_H_
#define OV_LETTERS_LETTERS_SCREEN_H_

#include "records/contact_record.h"

namespace ov::letters {

constexpr int kMessageLetterInUse = 55;
constexpr int kMessageNoLetterForm = 168;
constexpr int kMessageDeleting = 170;
constexpr int kMessageNoFurtherLetter = 354;
constexpr int kMessageFormTooShort = 362;
constexpr int kMessageLockedBy = 494;
constexpr int kMessageLockedNoDelete = 495;
constexpr int kMessageNowLocked = 496;
constexpr int kMessageNowUnlocked = 497;
constexpr int kMessageLockedNoEdit = 498;
constexpr int kMessageReplaceDocument = 795;

// Runs the screen until F10 or Esc with an empty name. Opens P5.DAT, P6.DAT and PARM.SYS for
// its own use (files open already are shared and stay open). The letter on screen is locked
// against other users (message 55 refuses one they hold) until the screen is cleared. The
// contact's activity dates change when a letter sent from here is logged.
void RunLettersScreen(records::ContactRecord& contact);

}  // namespace ov::letters

#endif  // OV_LETTERS_LETTERS_SCREEN_H_
