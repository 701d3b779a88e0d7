#include "startup/lifecycle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "macros/macros.h"
#include "platform/console/console.h"
#include "platform/dos/path.h"
#include "platform/dos/regular_file.h"
#include "records/volume_records.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "settings/printer_table.h"
#include "startup/comm_file.h"
#include "startup/interrupt.h"
#include "startup/screen_frame.h"
#include "startup/steps.h"
#include "store/file_error.h"
#include "store/record_manager.h"
#include "tasks/task_runner.h"
#include "ui/file_error_screen.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/text.h"
#include "ui/wait_for_key.h"

namespace ov::startup {

namespace {

// Reads up to buffer.size() bytes from offset 0; the number of bytes read.
std::size_t ReadFromStart(int fd, ByteSpan buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = pread(fd, buffer.data() + done, buffer.size() - done, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool WriteFromStart(int fd, ConstByteSpan buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = pwrite(fd, buffer.data() + done, buffer.size() - done, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void CloseCommFile() {
  Session& s = TheSession();
  if (s.comm_file >= 0) close(s.comm_file);
  s.comm_file = -1;
}

// The end of a start-up whose comm file could not be read: nothing is written.
[[noreturn]] void EndAfterCommFailure() {
  (void)store::CloseAll();
  CloseCommFile();
  TheSession().screen_block.reset();
  console::EndProgram(0);
}

// Opens and reads the comm file into the session; returns its pending keys.
std::vector<console::KeyCode> ReadCommFile(const char* comm_path) {
  Session& s = TheSession();
  if (comm_path != nullptr) {
    s.comm_path = comm_path;
    s.comm_file = dos::OpenFileToWrite(dos::HostPath(comm_path), O_RDWR | O_CREAT);
    if (s.comm_file < 0) {
      // Nothing is on the screen yet: the reason goes where it stays visible.
      const int error = errno;
      console::Close();
      std::fprintf(stderr, "%s: cannot open the comm file: %s\n", comm_path,
                   dos::OpenErrorText(error).c_str());
    }
  }
  (void)store::Initialise();
  if (s.comm_file < 0 || lseek(s.comm_file, 0, SEEK_SET) != 0) EndAfterCommFailure();

  std::vector<Byte> image(kCommFileSize);
  std::size_t read = 0;
  {
    const CommFileLock lock(s.comm_file, CommFileLock::kShared);
    read = ReadFromStart(s.comm_file, image);
  }
  if (read < kCommFileSize) {
    ui::WriteTextAt(kCommSizeMessageRow, kCommSizeMessageColumn, kCommSizeMessageColour,
                    kCommSizeMessage);
    // A terminal gets its own screen back at the end, so the message is repeated where it
    // stays visible.
    console::Close();
    std::fprintf(stderr, "%s: %s\n", s.comm_path.c_str(), kCommSizeMessage);
    EndAfterCommFailure();
  }
  DecodeCommFile(image, &s);
  return PendingKeys(image);
}

void ReadOptions() {
  std::string name = settings::kParmFileName;
  store::Handle handle = 0;
  store::ReportFileError("open parm.sys", handle,
                         store::OpenFile(name, store::kOpenReadOnly, &handle));
  // A missing record leaves the settings as the zero-filled buffer gives them.
  std::vector<Byte> record(kCommFileSize, 0);
  store::ReportFileError("read parm.sys", handle,
                         store::ReadRecord(handle, settings::kOptionsKey, record));
  store::ReportFileError("close parm.sys", handle, store::CloseFile(handle));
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
  s.screen_block.reset(new (std::nothrow) std::array<std::uint8_t, kScreenBlockSize>{});
  if (s.screen_block == nullptr) std::exit(kExitNoMemory);

  // Armed before the console opens, so that the terminal keeps the program's own handler.
  InstallInterruptHandler();
  // Video memory is the console's cell grid; there is no adapter to choose.
  console::Open();
  console::SetEndOfInputHook(OnEndOfInput);
  InstallInterruptCheck();
  store::InstallFileErrorScreens({ui::ShowFileError, ui::ShowCloseError});

  s.printer_table = settings::LoadPrinterTable();
  const std::vector<console::KeyCode> pending = ReadCommFile(comm_path);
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
  StandardScreenFrame(title);
  tasks::RunTaskRunner();
}

void ShutDown() {
  Session& s = TheSession();
  store::ShutDownFiles();

  const std::vector<console::KeyCode> undelivered =
      macros::Playing() ? macros::UndeliveredKeys() : std::vector<console::KeyCode>{};
  std::vector<Byte> image(kCommFileSize, 0);
  bool written = false;
  {
    // Read and written under one lock: what another start wrote meanwhile is kept but for
    // the settings this run hands back.
    const CommFileLock lock(s.comm_file, CommFileLock::kExclusive);
    (void)ReadFromStart(s.comm_file, image);
    WriteBack(s, undelivered, image);
    written = WriteFromStart(s.comm_file, image);
  }
  if (!written) {
    console::Close();
    std::fprintf(stderr, "%s: the settings could not be written back\n", s.comm_path.c_str());
  }
  CloseCommFile();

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
  CloseCommFile();
  TheSession().screen_block.reset();
  macros::ReleaseMacros();
}

void LeaveWithoutWriting() {
  CloseWithoutWriting();
  console::EndProgram(0);
}

}  // namespace ov::startup
