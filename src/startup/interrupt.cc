#include "startup/interrupt.h"

#include <signal.h>

#include <csignal>

#include "macros/macros.h"
#include "messages/messages.h"
#include "platform/console/console.h"
#include "startup/lifecycle.h"
#include "ui/keyboard.h"

namespace ov::startup {

namespace {

volatile std::sig_atomic_t interrupted = 0;
bool asking = false;

void OnInterrupt(int) {
  interrupted = 1;
  console::InterruptWait();
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for input ends when the signal comes
  sigaction(SIGINT, &action, nullptr);
}

void InstallInterruptCheck() { ui::SetKeyHook(PollInterrupt); }

void PollInterrupt() {
  if (interrupted == 0 || asking) return;
  asking = true;
  interrupted = 0;
  // The user answers in the middle of a macro pause; the pause still waits afterwards.
  const macros::Playback::Pause pause = macros::ThePlayback().CurrentPause();
  const console::KeyCode key = messages::Ask(kMessageLeaveProgram);
  macros::ThePlayback().PutBackPause(pause);
  interrupted = 0;
  asking = false;
  if (key == 'Y' || key == 'y') LeaveWithoutWriting();
}

}  // namespace ov::startup
