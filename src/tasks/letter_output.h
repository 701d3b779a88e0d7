// What the steps that print stored letters (LETTER, AUTO LTR) share: their detail
// (records/letter_step_detail.h), the files a letter is read from, and the output their
// detail names.

#ifndef OV_TASKS_LETTER_OUTPUT_H_
#define OV_TASKS_LETTER_OUTPUT_H_

#include <array>
#include <cstdint>
#include <vector>

#include "external/printer_records.h"
#include "letters/letter_run.h"
#include "merge/output_preparation.h"
#include "selection/step_context.h"
#include "store/scoped_file.h"

namespace ov::tasks {

constexpr int kMessageNoDestination = 232;

// The current printer definition's destination.
char Destination();

// Puts the session's printer definition back as it was when the step began.
using external::KeepPrinterDefinition;

// The step's detail, at least kLetterDetailSize bytes, in *detail, and its copies in
// *copies; false when the copies are below 1 (message 178).
bool ReadLetterDetail(const selection::StepContext& step, std::vector<Byte>* detail, int* copies);

// DDB.SYS, P3.DAT, P5.DAT, P6.DAT and PARM.SYS, read-only, for the life of the object.
class LetterSources {
 public:
  LetterSources();
  // False when one did not open (the file-error screen tells it).
  bool ok() const;
  letters::LetterFiles files() const;
  store::Handle parm() const { return parm_.handle(); }

 private:
  store::ScopedFile ddb_, p3_, p5_, p6_, parm_;
};

// Makes the current printer definition the step's: with a destination below '$' the printer
// selection screen asks it (an unattended task cannot: message 232); otherwise the detail's
// destination, printer and file, a port's or a file's printer codes read from PARM.SYS
// (message 44 when missing). False when it cannot be (the abort flag set when the user
// left the screen).
bool TakeOutput(const selection::StepContext& step, ConstByteSpan detail, store::Handle parm);

// Shows the letter's name and description ("%6.6s %30.30s") at row 11, column 10.
void ShowLetterCaption(ConstByteSpan header);

// Opens the run's output (LetterRun::Open). kStepDone when it is open; otherwise closed
// again, the step's result: kStepStopped with the abort flag set when the user stopped,
// kStepStop when it failed (message 499).
int OpenLetterOutput(const selection::StepContext& step, letters::LetterRun& run, bool append,
                     bool ask_form);

}  // namespace ov::tasks

#endif  // OV_TASKS_LETTER_OUTPUT_H_
