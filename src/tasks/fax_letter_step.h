// FAX LETTER: faxes the letter the step's argument names to every selected contact.
//
// As a letter of the system's word processor: Word, WordStar, ODT and DOCX letters ('1',
// '4', '6') are one merge for all the contacts, as LETTER makes it (word_processor_letter.h),
// sent from the word processor. Page letters and WordPerfect letters go one fax a contact
// (letters/fax_run.h): the fax settings (message 840), the fax printer (49) and the letter
// (250, 152, 177, 179) are read first, and any of them missing stops the task (kStepStop).
// A page letter goes only to contacts with a fax number; a contact with nothing to dial is
// told (841) and passed over. "%10.10s %30.30s (%ld/%ld)" shows each contact. The progress
// key names a contact before its fax runs, so a resumed task never sends it twice; Esc while
// a page letter prints stops the step (kStepStopped) and leaves that contact to the next run.
// With the letter-logging switch on, each contact whose fax went gets its sent-letter
// activity (FXS).

#ifndef OV_TASKS_FAX_LETTER_STEP_H_
#define OV_TASKS_FAX_LETTER_STEP_H_

#include "selection/step_context.h"

namespace ov::tasks {

int PerformFaxLetter(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_FAX_LETTER_STEP_H_
