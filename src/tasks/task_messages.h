// The messages of the task runner and its steps, and how a task tells the user something.

#ifndef OV_TASKS_TASK_MESSAGES_H_
#define OV_TASKS_TASK_MESSAGES_H_

#include "messages/messages.h"

namespace ov::tasks {

constexpr int kMessageRunningTask = 104;    // caption of the running task
constexpr int kMessageWaitingUntil = 202;   // caption of WAIT UNTIL
constexpr int kMessagePauseKey = 222;       // PAUSE: a key goes on, Esc interrupts
constexpr int kMessageInterrupted = 224;    // R, S or go on
constexpr int kMessageResume = 225;         // resume an interrupted task?
constexpr int kMessageNoSteps = 226;        // the step list is missing
constexpr int kMessageNoTask = 227;         // the task key names no task
constexpr int kMessageKeepSelection = 228;  // keep the selection file?
constexpr int kMessageNotAvailable = 229;   // a step kind that is not built yet

// Shows message `number`. An attended task asks it, so the user reads it and presses a key;
// an unattended one only writes it on the message line (row 22) and goes on.
void Tell(bool attended, int number, messages::MessageArgs args = {});

// The key as the runner compares answers: a-z upper-cased.
console::KeyCode Upper(console::KeyCode key);

}  // namespace ov::tasks

#endif  // OV_TASKS_TASK_MESSAGES_H_
