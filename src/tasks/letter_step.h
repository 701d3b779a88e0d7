// LETTER: prints the stored page letter the step's argument names for every selected
// contact, to the destination of the step's detail (records/letter_step_detail.h).
//
// With a word processor set up (the system's code '1' to '6') the letter is merged for the
// contacts from after the progress key on (tasks/word_processor_letters.h); ODT and DOCX
// letters ('6') to a file or a PDF file are saved there (with the file's name and ".csv" the
// data file beside a document) instead of being opened in the word processor. The step is
// stopped (27) when the user stopped the merge, else done.

#ifndef OV_TASKS_LETTER_STEP_H_
#define OV_TASKS_LETTER_STEP_H_

#include "tasks/step_registry.h"

namespace ov::tasks {

// Contacts printed between two writes of the restart record.
constexpr int kLettersPerRestart = 10;

// The destination below '$' (not set): the printer selection screen asks it (an unattended
// task cannot: message 232); otherwise the detail's destination, printer and file become the
// current printer definition for the step (the one before is put back afterwards), a port's
// or a file's printer codes read from PARM.SYS (message 44 when missing). Copies below 1:
// message 178. The letter is read (messages 250, 152, 177, 179) and the output opened (499
// when it cannot be) before any contact is printed; any of these failures stops the task
// (kStepStop) with nothing printed.
//
// Then, from after the contact the restart record's progress key names, each contact gets
// its copies; "%10.10s %30.30s (%ld/%ld)" shows it (number, company, its place in the run,
// the contacts selected) unless the output is the screen. A contact counts as printed when
// its last copy was written in full. After every tenth printed contact, and when the run
// stops, the progress key becomes the last printed contact's and the restart record is
// written, so a resumed task goes on after it and prints no contact twice (a file is then
// appended to; a PDF file, one document, is made again from the first contact).
//
// With the letter-logging switch on and the output a printer port, a file, e-mail or a PDF
// file, each printed contact gets its sent-letter activity (letters/sent_letter.h), written
// with its contact's new activity dates in one transaction each per group before the
// restart record (a PDF's all at the end, once the file is written); a contact stopped
// half-way, or whose output failed, gets none. Esc (at the printer, between sheets or after
// a key) and a failed write set the abort flag and give kStepStopped; kStepDone at the end
// of the contacts.
int PerformLetter(const selection::StepContext& step);

}  // namespace ov::tasks

#endif  // OV_TASKS_LETTER_STEP_H_
