#include "tasks/pause_step.h"

#include "selection/task_records.h"
#include "session/session.h"
#include "tasks/task_messages.h"
#include "ui/screen_writer.h"

namespace ov::tasks {

int PerformPause(const selection::StepContext& step) {
  Session& s = TheSession();
  ui::ClearRect(10, 1, 20, 78);
  if (step.detail.size() > selection::kDetailTextOffset) {
    ui::WriteTextAt(10, 2, s.colours.message,
                    GetText(step.detail.subspan(selection::kDetailTextOffset)));
  }
  const console::KeyCode key = messages::Ask(kMessagePauseKey);
  if (key == console::kKeyEsc) s.abort_flag = 1;
  return key;
}

}  // namespace ov::tasks
