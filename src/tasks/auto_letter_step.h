// AUTO LTR: sends every selected contact the next letter of its automatic chain
// (letters/auto_letter.h) and moves it on to the letter after. The detail is a LETTER
// step's (records/letter_step_detail.h): where the letters go and how many copies.
//
// Only a contact whose next letter is due (its date today or earlier, or blank) and not
// sent already (its ALS activity) gets it; the others are passed over, so a selection of
// more than the due contacts, or a run resumed or repeated, sends no letter early nor twice.
// In shared use a contact another workstation holds gets no letter: it is shown on row 13
// while the step runs, counted at the end (message 784), and goes with the next run.
//
// Page letters (no word processor): the output is opened as LETTER opens it; each contact's
// letter is loaded when it differs from the one before (message 250 when missing: the
// contact is passed over, and so is one whose letter's form or pages are missing, or whose
// form check the user left with Esc), its margins sent, and printed as LETTER prints; then
// its ALS activity is written and the contact moved on and written, while it is locked. The
// progress key is kept as LETTER keeps it. A PDF, one document, is written at the end: its
// contacts are logged and moved on once it was, unless the run was stopped (the PDF of the
// resumed run is made again from the first contact and holds them).
//
// With a word processor (code '1' to '5'): consecutive contacts with the same next letter
// are merged as one run (tasks/word_processor_letters.h); before each the progress key is
// written, and after it its contacts get their ALS activities. Then, unless the user stopped
// it, message 368 and a second walk from the first contact moves on every contact whose
// letter went (a key interrupts it, message 208). A contact held elsewhere then keeps its
// letter and is moved on by the next run (message 785 counts them).
//
// Returns kStepStop when the detail's copies are below 1 or the output cannot be taken or
// opened (as LETTER), kStepStopped (the abort flag set) when the user stopped it, else
// kStepDone.

#ifndef OV_TASKS_AUTO_LETTER_STEP_H_
#define OV_TASKS_AUTO_LETTER_STEP_H_

#include "tasks/step_registry.h"

namespace ov::tasks {

constexpr int kMessageAutoLetterMissing = 260;
constexpr int kMessageMovingOn = 368;
constexpr int kMessageNotSentInUse = 784;
constexpr int kMessageNotMovedOnInUse = 785;

int PerformAutoLetter(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_AUTO_LETTER_STEP_H_
