// The messages of the task runner (how a step tells the user something: selection/step_messages.h).

#ifndef OV_TASKS_TASK_MESSAGES_H_
#define OV_TASKS_TASK_MESSAGES_H_

#include "selection/step_messages.h"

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

}  // namespace ov::tasks

#endif  // OV_TASKS_TASK_MESSAGES_H_
