// The files a letter step reads, opened read-only for the step.

#ifndef OV_TASKS_LETTER_FILES_H_
#define OV_TASKS_LETTER_FILES_H_

#include "letters/letter_run.h"
#include "store/scoped_file.h"

namespace ov::tasks {

struct LetterStepFiles {
  LetterStepFiles();

  // True when every one opened; the first failure goes to the file-error screen.
  bool Opened() const;
  letters::LetterFiles handles() const {
    return {ddb.handle(), p3.handle(), p5.handle(), p6.handle(), parm.handle()};
  }

  store::ScopedFile ddb, p3, p5, p6, parm;
};

}  // namespace ov::tasks

#endif  // OV_TASKS_LETTER_FILES_H_
