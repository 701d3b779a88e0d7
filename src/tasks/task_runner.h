// The task runner: the program's working phase. Runs the task the comm file names, then the
// task that one names as its next task, and so on until a task names none.

#ifndef OV_TASKS_TASK_RUNNER_H_
#define OV_TASKS_TASK_RUNNER_H_

namespace ov::tasks {

// Opens P7.DAT of the definitions directory and reads the header of the session's task key.
// A key with no header shows message 227 and returns. Loads the extended dictionaries (a
// dictionary that cannot be read shows message 193; the task runs on). For each task of the
// chain:
//   - shows the task (message 104, id and description) and the task before it in the chain;
//   - an old restart record of this user's (restart_file.h) is deleted for an unattended
//     task; an attended one asks message 225, and Y resumes at the step it names with the
//     selection file left from then;
//   - otherwise clears the abort flag, builds the selection (not for a task that works
//     without a selection file) and writes a fresh restart record, on disk before any step
//     runs; a selection that fails skips the task's steps;
//   - performs the steps (message 226 when the step list is missing) and deletes the restart
//     record unless the steps ended with 82.
// The chain ends at a task whose steps did not end with 0, or whose next task is blank or has
// no header. Then, unless the last result was 82, the selection file is deleted: at once when
// its building failed or the task is unattended, otherwise unless the user answers Y to
// message 228 (a key typed ahead is dropped first). File failures go to the file-error screen.
void RunTaskRunner();

}  // namespace ov::tasks

#endif  // OV_TASKS_TASK_RUNNER_H_
