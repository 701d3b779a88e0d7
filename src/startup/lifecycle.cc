#include "startup/lifecycle.h"

#include <cstdio>
#include <string>
#include <vector>

#include "macros/macros.h"
#include "platform/console/console.h"
#include "program/comm_file.h"
#include "program/comm_io.h"
#include "program/screen_frame.h"
#include "program/start.h"
#include "records/volume_records.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "settings/printer_table.h"
#include "startup/interrupt.h"
#include "startup/steps.h"
#include "store/record_manager.h"
#include "tasks/task_runner.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/text.h"
#include "ui/wait_for_key.h"

namespace ov::startup {

namespace {

void ReadOptions() {
  std::string name = settings::kParmFileName;
  store::Handle handle = 0;
  store::ReportIfFailed("open parm.sys", handle,
                        store::OpenFile(name, store::kOpenReadOnly, &handle));
  // A missing record leaves the settings as the zero-filled buffer gives them.
  std::vector<Byte> record(program::kCommFileSize, 0);
  store::ReportIfFailed("read parm.sys", handle,
                        store::ReadRecord(handle, settings::kOptionsKey, record));
  store::ReportIfFailed("close parm.sys", handle, store::CloseFile(handle));
  settings::TakeOptions(record, &TheSession());
}

// The key table of a multi-contact database; zero when VOLUME.SYS or the record is missing.
void ReadVolumeRecord() {
  Session& s = TheSession();
  s.volume_record.fill(0);
  if (s.multi_contact != 'Y') return;
  std::string name = records::kVolumeFileName;
  store::Handle handle = 0;
  if (store::OpenFile(name, store::kOpenReadOnly, &handle) != 0) return;
  (void)store::ReadRecord(handle, records::VolumeKindKey(records::kKeyTableKind, s.database_name),
                          s.volume_record);
  (void)store::CloseFile(handle);
}

// The end of a headless run's input: the console ends the program after this returns.
void OnEndOfInput() { CloseWithoutWriting(); }

}  // namespace

void StartUp(const char* comm_path) {
  Session& s = TheSession();
  program::AllocateScreenBlock();

  // Armed before the console opens, so that the terminal keeps the program's own handler.
  InstallInterruptHandler();
  // Video memory is the console's cell grid; there is no adapter to choose.
  console::Open();
  console::SetEndOfInputHook(OnEndOfInput);
  InstallInterruptCheck();
  program::InstallFileErrorScreens();

  s.printer_table = settings::LoadPrinterTable();
  const std::vector<console::KeyCode> pending =
      program::PendingKeys(program::ReadCommFile(comm_path));
  // The pending keys play from here on, so they can answer the file-error screen of PARM.SYS.
  // Triggers are looked up as keys are read, so one among them still plays its macro once the
  // macro file is loaded.
  if (!pending.empty()) macros::StartPlayback(pending);
  ReadOptions();
  ReadVolumeRecord();
  macros::LoadMacros();
  InstallSteps();
}

void RunWorkingPhase() {
  std::string title = TheSession().task_key;
  ui::TrimRight(title);
  program::StandardScreenFrame(title);
  tasks::RunTaskRunner();
}

void ShutDown() {
  Session& s = TheSession();
  store::ShutDownFiles();

  const std::vector<console::KeyCode> undelivered =
      macros::Playing() ? macros::UndeliveredKeys() : std::vector<console::KeyCode>{};
  (void)program::WriteCommFileBack(
      [&](ByteSpan image) { program::WriteBack(s, undelivered, image); });
  program::CloseCommFile();

  s.screen_block.reset();
  macros::ReleaseMacros();
  console::EndProgram(0);
}

void CloseWithoutWriting() {
  static bool closed = false;
  // Closing may itself wait for a key ("BTRIEVE ERROR"), which can end the input again.
  if (closed) return;
  closed = true;
  store::ShutDownFiles();
  program::CloseCommFile();
  TheSession().screen_block.reset();
  macros::ReleaseMacros();
}

void LeaveWithoutWriting() {
  CloseWithoutWriting();
  console::EndProgram(0);
}

}  // namespace ov::startup
