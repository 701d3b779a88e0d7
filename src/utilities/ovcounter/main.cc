// ovcounter: shows and sets the numbering of a database, the id prefix new record numbers
// begin with and the next numbers its two counters hand out. The counter record of
// VOLUME.SYS is changed, a copy kept in VOLUME.SAV of the database directory when that file
// opens, and the prefix handed back to the menu program in the comm file.

#include <cstdio>
#include <cstring>
#include <string>

#include "forms/form.h"
#include "forms/form_fields.h"
#include "platform/console/keys.h"
#include "program/comm_file.h"
#include "program/comm_io.h"
#include "program/start.h"
#include "records/counter_record.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"
#include "utilities/ovcounter/counter_form.h"

namespace ov::counter {
namespace {

constexpr char kUsage[] =
    "usage: ovcounter COMMFILE\n"
    "       ovcounter --help | --version\n"
    "\n"
    "Shows and sets the id prefix of new record numbers and the next numbers of a database,\n"
    "the one the comm file names; ov writes the comm file and starts it: ov ovcounter.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the name and version of ovcounter\n";

constexpr int kMessageRow = 20;
constexpr int kMessageColumn = 2;
constexpr char kControlFile[] = "CONTROL.SYS";
constexpr char kSaveFile[] = "VOLUME.SAV";
constexpr char kMultiContactScreen[] = "SETCMP";
constexpr char kScreen[] = "SETREF";

constexpr int kLastColumn = 78;
constexpr int kPrefixField = 0;
constexpr char kNumberTooLarge[] = "A next number is at most 2147483647";
constexpr const layout::Field& kCommPrefix = program::CommFileField("id prefix");

void Say(const char* text) {
  ui::WriteTextAt(kMessageRow, kMessageColumn, TheSession().colours.message, text);
}

// Says `text` and ends the program; the comm file is left as it is.
[[noreturn]] void EndWith(const char* text) {
  Say(text);
  program::EndProgram();
}

void LoadScreen() {
  std::string path = kControlFile;
  store::Handle control = 0;
  if (store::OpenFile(path, store::kOpenReadOnly, &control) != 0) {
    EndWith("Unable to open the 'CONTROL.SYS' file");
  }
  const Session& s = TheSession();
  (void)records::LoadScreenDefinition(
      control, s.multi_contact == 'Y' ? kMultiContactScreen : kScreen, s.country_code);
  (void)store::CloseFile(control);
  ui::PaintScreen();
}

// The database's counter record, read under its lock; one with zero counters is written
// when there is none.
records::CounterRecord ReadCounter(store::Handle volume, const std::string& key) {
  const store::Status lock = store::LockRecord(volume, key);
  if (lock == store::kRecordInUse) EndWith("Record is currently in use?");
  store::ReportIfFailed("lock", volume, lock);
  records::CounterRecord record{};
  const store::Status read = store::ReadRecord(volume, key, record);
  if (read == store::kKeyNotFound) {
    record.fill(0);
    layout::PutWord(record, records::counter::kLength, records::kCounterRecordSize);
    layout::PutText(record, records::counter::kKey, key);
    store::ReportIfFailed("write", volume, store::WriteRecord(volume, key, record));
  } else {
    store::ReportIfFailed("read", volume, read);
  }
  store::ReportIfFailed("unlock", volume, store::UnlockRecord(volume, key));
  return record;
}

// Runs the form until Esc (false) or F10 with every field right (true). Each field checks
// its value when the cursor leaves it: one that is not right keeps the cursor.
bool RunForm(CounterForm& form) {
  const forms::RecordBuffers buffers = {ByteSpan(form), {}, {}, {}};
  forms::ShowFields(0, 0, buffers);
  forms::FormCursor cursor;
  int start = 0;
  while (true) {
    const console::KeyCode key = forms::Form(0, 0, start, cursor, buffers);
    if (key == console::kKeyEsc) return false;
    const int wrong = WrongField(form);
    if (wrong >= 0) {
      if (wrong != kPrefixField) Say(kNumberTooLarge);
      start = wrong;
      continue;
    }
    ui::ClearRect(kMessageRow, kMessageColumn, kMessageRow, kLastColumn);
    if (key == console::FunctionKey(10)) return true;
    start = cursor.next;
  }
}

// Saves the form into the counter record (locked again, waiting while another user holds
// it) and into VOLUME.SAV when that opens; the prefix saved.
std::string Save(store::Handle volume, const std::string& key, const CounterForm& form) {
  store::Status lock;
  while ((lock = store::LockRecord(volume, key)) == store::kRecordInUse) {
  }
  store::ReportIfFailed("lock", volume, lock);
  records::CounterRecord record{};
  const store::Status read = store::ReadRecord(volume, key, record);
  if (read == store::kKeyNotFound) {
    layout::PutText(record, records::counter::kKey, key);
  } else {
    store::ReportIfFailed("read", volume, read);
  }
  layout::PutWord(record, records::counter::kLength, records::kCounterRecordSize);
  (void)TakeForm(form, &record);
  store::ReportIfFailed("write", volume, store::WriteRecord(volume, key, record));
  store::ReportIfFailed("unlock", volume, store::UnlockRecord(volume, key));
  store::ReportIfFailed("close", volume, store::CloseFile(volume));

  std::string path = TheSession().database_dir + "\\" + kSaveFile;
  store::Handle save = 0;
  if (store::OpenFile(path, store::kOpenNormal, &save) == 0) {
    store::ReportIfFailed("write", save, store::WriteRecord(save, key, record));
    store::ReportIfFailed("close", save, store::CloseFile(save));
  }
  return std::string(
      reinterpret_cast<const char*>(record.data()) + records::counter::kIdPrefix.offset,
      records::counter::kIdPrefix.width);
}

[[noreturn]] void Run(const char* comm_path) {
  (void)program::StartFromCommFile(comm_path);
  LoadScreen();
  std::string path = records::kVolumeFileName;
  store::Handle volume = 0;
  if (store::OpenFile(path, store::kOpenNormal, &volume) != 0) {
    EndWith("Unable to open the 'VOLUME.SYS' file");
  }
  const std::string key = records::VolumeKindKey(records::kCounter, TheSession().database_name);
  CounterForm form = BuildForm(ReadCounter(volume, key));
  const bool saved = RunForm(form);
  const std::string prefix = saved ? Save(volume, key, form) : "";
  ui::ClearRect(4, kMessageColumn, kMessageRow, kLastColumn);
  if (saved) {
    (void)program::WriteCommFileBack([&](ByteSpan image) {
      layout::PutText(image, kCommPrefix, prefix);
      image[kCommPrefix.End()] = 0;
    });
  }
  program::EndProgram();
}

}  // namespace
}  // namespace ov::counter

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("ovcounter " OV_VERSION "\n", stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(ov::counter::kUsage, stdout);
    return 0;
  }
  if (argc > 1 && argv[1][0] == '-') {
    std::fprintf(stderr, "ovcounter: unknown option %s (ovcounter --help tells more)\n", argv[1]);
    return 2;
  }
  ov::counter::Run(argc > 1 ? argv[1] : nullptr);
}
