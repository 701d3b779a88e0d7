/*
 * Sets up and winds down what a program needs around its session. The console and the file-error
 * screens are in place before ReadCommFile runs, since it initialises the record manager and may
 * write to the screen.
 */
#include "program/start.h"

#include <cstdlib>
#include <new>

#include "platform/console/console.h"
#include "program/comm_io.h"
#include "session/session.h"
#include "store/file_error.h"
#include "store/record_manager.h"
#include "ui/file_error_screen.h"

namespace ov::program {

void AllocateScreenBlock() {
  Session& s = TheSession();
  // With nothrow a failed allocation gives null, which becomes an exit code instead of an
  // exception.
  s.screen_block.reset(new (std::nothrow) std::array<std::uint8_t, kScreenBlockSize>{});
  if (s.screen_block == nullptr) std::exit(kExitNoMemory);
}

void InstallFileErrorScreens() {
  store::InstallFileErrorScreens({ui::ShowFileError, ui::ShowCloseError});
}

std::vector<Byte> StartFromCommFile(const char* comm_path) {
  AllocateScreenBlock();
  console::Open();
  InstallFileErrorScreens();
  return ReadCommFile(comm_path);
}

void EndProgram() {
  store::ShutDownFiles();
  CloseCommFile();
  TheSession().screen_block.reset();
  console::EndProgram(0);
}

}  // namespace ov::program
