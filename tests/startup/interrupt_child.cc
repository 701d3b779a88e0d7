// A program for the Ctrl-C test: ovmain's interrupt handler, and a Ctrl-C that comes after
// the program last looked at the keyboard but before it waits for a key (raised here just
// before the wait). The wait must end at once without a key, so that the program asks its
// question. Writes the key code the wait gave ("0000": none) on standard error.

#include <signal.h>

#include <cstdio>

#include "platform/console/console.h"
#include "startup/interrupt.h"

int main() {
  ov::startup::InstallInterruptHandler();
  ov::console::Open();
  raise(SIGINT);
  std::fprintf(stderr, "%04X\n", ov::console::ReadKey());
  return 0;
}
