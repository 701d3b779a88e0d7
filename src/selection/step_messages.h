// How a step of a task tells the user something, and the messages every batch step shows.

#ifndef OV_SELECTION_STEP_MESSAGES_H_
#define OV_SELECTION_STEP_MESSAGES_H_

#include "messages/messages.h"

namespace ov::selection {

constexpr int kMessageAnyKeyInterrupts = 197;  // a batch step runs: a key interrupts it
constexpr int kMessageStopOrGoOn = 208;        // a key interrupted it: Esc stops, others go on

// Shows message `number`. An attended task asks it, so the user reads it and presses a key;
// an unattended one only writes it on the message line (row 22) and goes on.
void Tell(bool attended, int number, messages::MessageArgs args = {});

// The key as the runner compares answers: a-z upper-cased.
console::KeyCode Upper(console::KeyCode key);

}  // namespace ov::selection

#endif  // OV_SELECTION_STEP_MESSAGES_H_
