// ovmain: the main program. Its one argument is the path of the comm file the menu program
// wrote; it always ends with exit code 0, except 5 when its first memory block cannot be had.

#include "startup/lifecycle.h"

int main(int argc, char** argv) {
  ov::startup::StartUp(argc > 1 ? argv[1] : nullptr);
  ov::startup::RunWorkingPhase();
  ov::startup::ShutDown();
}
