// Waiting for a screen of a program run headless: a task builds its selection before its
// steps, and a key typed while it does interrupts it, so a test types the keys of the steps
// only once the screen after the selection shows.

#ifndef OV_TESTS_TASKS_SCREEN_WAIT_H_
#define OV_TESTS_TASKS_SCREEN_WAIT_H_

#include <unistd.h>

#include <string>

#include "testing/child_process.h"

namespace ov::tasks {

// Asks for screen dumps (<SNAP>, which is no key) until the latest shows `text`. False when
// the program ended or never showed it.
inline bool WaitForScreen(ov::testing::ChildProcess& child, const std::string& text) {
  for (int tries = 0; tries < 300; ++tries) {
    const std::size_t dumps = child.Dumps().size();
    child.Write("<SNAP>");
    if (!child.WaitForDumps(static_cast<int>(dumps) + 1)) return false;
    if (child.Dumps().back().find(text) != std::string::npos) return true;
    usleep(10000);
  }
  return false;
}

// The text of message 20, which an attended task shows when its selection is built.
inline constexpr char kSelectionBuilt[] = "Press any key to go on, or Esc to stop";

}  // namespace ov::tasks

#endif  // OV_TESTS_TASKS_SCREEN_WAIT_H_
