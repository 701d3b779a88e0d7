// Ctrl-C: the interrupt signal asks (message 17) whether to leave the program; Y or y leaves
// at once without writing the comm file back, any other key goes on where the program was.
//
// A signal handler cannot draw or read keys safely, so the handler only records the signal
// (and ends a headless wait for input that has begun or is about to: console::InterruptWait).
// The question is asked where the program looks at the keyboard: PollInterrupt is the key
// hook of ui::KeyReady and ui::GetKey, whatever their source. Waiting for a
// key (ui::WaitForKey) and a blocking read both end when the signal comes, and ui::GetKey
// runs the hook before it reads again.

#ifndef OV_STARTUP_INTERRUPT_H_
#define OV_STARTUP_INTERRUPT_H_

namespace ov::startup {

// "Leave the program? (Y/N)".
constexpr int kMessageLeaveProgram = 17;

// Installs the handler of the interrupt signal (SIGINT). The handler stays armed.
void InstallInterruptHandler();

// Makes PollInterrupt the key hook of ui::KeyReady and ui::GetKey.
void InstallInterruptCheck();

// When an interrupt signal has come since the last look: asks message 17 (messages::Ask, so macros
// can answer) and on Y or y leaves the program as LeaveWithoutWriting does. Signals that come
// while the question is shown are part of that question. Does nothing while the question is
// being asked. A macro pause (VFLD, CHAR) the question came in waits again after it.
void PollInterrupt();

}  // namespace ov::startup

#endif  // OV_STARTUP_INTERRUPT_H_
